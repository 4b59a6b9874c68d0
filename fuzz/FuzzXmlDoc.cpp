// Fuzzed text as an XML document: the parse never reads outside the text, every record lies
// inside it, walking every element and reading its text and attributes works, and after
// edits driven by the input's first bytes a fresh parse of the text finds as many elements.
#include "FuzzSupport.h"

#include "library/XmlDoc.h"

#include <string>

namespace {

void CheckRecords(const CXmlDoc& doc)
{
    const int64_t size = int64_t(doc.Text().size());
    for (int32_t p = 1; p < doc.RecordCount(); ++p) {
        const XMLELEMENT& e = doc.Record(p);
        FuzzCheck(e.start >= 0 && e.length > 0 && e.start + e.length <= size,
                  "every element lies inside the text");
        FuzzCheck(e.parent >= 0 && e.parent < doc.RecordCount(), "parents are records");
        (void)doc.GetDataAt(p);
    }
}

int CountElements(const CXmlDoc& doc)
{
    int count = 0;
    std::vector<int32_t> pending{doc.Record(0).firstChild};
    while (!pending.empty()) {
        for (int32_t p = pending.back(); p; p = doc.Record(p).nextSibling) {
            ++count;
            if (doc.Record(p).firstChild) pending.insert(pending.begin(), doc.Record(p).firstChild);
        }
        pending.pop_back();
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CXmlDoc doc;
    const bool wellFormed = doc.SetDocument(text);
    CheckRecords(doc);
    if (!wellFormed) return 0;
    for (size_t i = 0; i < std::min<size_t>(size, 24); ++i) {
        switch (data[i] % 6) {
            case 0:
                doc.FindElement(nullptr);
                break;
            case 1:
                doc.FindChildElement(nullptr);
                break;
            case 2:
                doc.EnterElement();
                break;
            case 3:
                doc.LeaveElement();
                break;
            case 4:
                doc.SetAttribute("f", QStringLiteral("<&\"'>"));
                break;
            default:
                doc.AddElement("e", QString::fromUtf8("x & é"), CXmlDoc::kAddChild);
                (void)doc.GetAttribute("f");
                (void)doc.GetData();
        }
    }
    CheckRecords(doc);
    CXmlDoc fresh;
    fresh.SetDocument(doc.Text());
    FuzzCheck(CountElements(fresh) == CountElements(doc),
              "edits keep the records of a fresh parse");
    return 0;
}
