// dialogs/batch/BatchOutputName.h — where a batch result goes. The name given (a full path) gets
// the extension when one is given (its own cut at its last '.'); with a destination folder the
// result is that folder and the name's last component; without one, the name itself with
// "Overwrite", else a numbered name beside it that no file has yet.
#pragma once
#include <QString>

struct BatchDestination {
    bool useFolder = false;
    QString folder;  // used with useFolder; a trailing '/' is dropped
    bool overwrite = false;
};

// Empty when no free numbered name is left.
QString BuildBatchOutputName(const QString& name, const QString& extension,
                             const BatchDestination& destination);
