// document/QueEdit.cpp — CQueEdit: kind texts and the session record.
#include "QueEdit.h"

#include "SessionArchive.h"

CQueEdit::CQueEdit(const CQueEdit& other) : CutListEntry(other) {}

CQueEdit& CQueEdit::operator=(const CQueEdit& other)
{
    if (this != &other) {
        CutListEntry::operator=(other);
        handle.reset();
    }
    return *this;
}

QString CQueEdit::GetKindText() const
{
    switch (kind) {
        case kCut:
            return QStringLiteral("Cut");
        case kPasteOver:
            return name.isEmpty() ? QStringLiteral("Paste Over") : name;
        case kPasteMix:
            return QStringLiteral("Paste Mix");
        case kPasteInsert:
            return name.isEmpty() ? QStringLiteral("Paste Insert") : name;
        case kFilter:
            // The document's own edits that keep their file's data from an offset are filter
            // edits named by their command; a filter run's edit is named by its filter.
            for (const char* own : {"Interpolate", "Paste Crossfade"})
                if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) return name;
            return name + QStringLiteral(" Filter");
        case kOpen:
            return QStringLiteral("Open");
        case kSave:
            return QStringLiteral("Save");
        case kResizing:
            return name + QStringLiteral(" Filter");
        default:
            return QStringLiteral("unknown");
    }
}

void CQueEdit::Save(SessionWriter& out) const
{
    out.String(file);
    out.String(name);
    out.U32(dataOffset);
    out.U32(start);
    out.U32(end);
    out.U32(newEnd);
    out.U32(offset);
    out.Format(format);
    out.U32(uint32_t(kind));
}

bool CQueEdit::Load(SessionReader& in)
{
    file = in.String();
    name = in.String();
    dataOffset = in.U32();
    start = in.U32();
    end = in.U32();
    newEnd = in.U32();
    offset = in.U32();
    format = in.Format();
    kind = int(in.U32());
    handle.reset();
    markers.clear();
    peaks.reset();
    return !in.Failed();
}
