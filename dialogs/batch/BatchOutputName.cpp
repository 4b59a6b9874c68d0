// dialogs/batch/BatchOutputName.cpp — see BatchOutputName.h.
#include "BatchOutputName.h"

#include "engine/TempNames.h"

QString BuildBatchOutputName(const QString& name, const QString& extension,
                             const BatchDestination& destination)
{
    QString result = name;
    if (!extension.isEmpty()) {
        const qsizetype dot = result.lastIndexOf(u'.');
        const qsizetype slash = result.lastIndexOf(u'/');
        if (dot > 0 && dot > slash + 1) result.truncate(dot);  // a dot of the file name only
        result += u'.' + extension;
    }
    if (destination.useFolder) {
        QString folder = destination.folder;
        while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
        const QString last = result.mid(result.lastIndexOf(u'/') + 1);
        return folder == QLatin1String("/") ? folder + last : folder + u'/' + last;
    }
    if (destination.overwrite) return result;
    return MakeUniqueFileName(result, 1);
}
