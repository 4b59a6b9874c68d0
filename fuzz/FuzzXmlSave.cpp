// fuzz/FuzzXmlSave.cpp — fuzzed bytes as an XML file, loaded and saved: saved unchanged, a file
// declared ISO-8859-1 or Windows-1252 (or UTF-8 that is valid, or any other encoding) gives its
// bytes back; whatever was saved loads to the same text. Then an element holding a character
// chosen by the input is added: when the declared encoding cannot hold it the save fails and the
// file keeps its bytes, otherwise the saved file loads to the edited text.
#include "FuzzSupport.h"

#include "library/XmlDoc.h"
#include "library/XmlText.h"

#include <QFile>

#include <string>
#include <string_view>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    FuzzCheck(file.open(QIODevice::ReadOnly), "the saved file opens");
    return file.readAll();
}

// Loads the saved file into a fresh document: it holds the same text.
void CheckReload(const QString& path, const std::string& text)
{
    CXmlDoc again;
    again.LoadFile(path);
    FuzzCheck(again.Text() == text, "a saved document loads to the same text");
}

// A character each encoding holds, one only Windows-1252 holds, one only ISO-8859-1 holds (a
// C1 control) and one neither holds.
struct EditCharacter {
    const char* utf8;
    bool latin1, windows1252;
};
constexpr EditCharacter kEdits[] = {
    {"\xC3\xA9", true, true},       // é
    {"\xE2\x82\xAC", false, true},  // €
    {"\xC2\x80", true, false},      // U+0080
    {"\xCE\xA9", false, false},     // Ω
};

bool Holds(xml::XmlEncoding encoding, const EditCharacter& c)
{
    switch (encoding) {
        case xml::XmlEncoding::Latin1:
            return c.latin1;
        case xml::XmlEncoding::Windows1252:
            return c.windows1252;
        default:
            return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const QString in = WriteFuzzInput(data, size, "in.xml");
    const QString out = in + ".saved.xml";
    QFile::remove(out);
    CXmlDoc doc;
    const bool wellFormed = doc.LoadFile(in);
    if (raw.find('\0') != std::string_view::npos) {
        FuzzCheck(!wellFormed && doc.Text().empty(), "a text with a NUL byte is refused");
        return 0;
    }
    const xml::XmlEncoding encoding = xml::DeclaredEncoding(raw);
    FuzzCheck(doc.SaveFile(out), "a loaded document saves unchanged");
    if (encoding != xml::XmlEncoding::Utf8 || xml::IsValidUtf8(raw))
        FuzzCheck(FileBytes(out) == QByteArray(raw.data(), qsizetype(raw.size())),
                  "a document saved unchanged gives its file's bytes back");
    CheckReload(out, doc.Text());
    if (!wellFormed || !doc.FindElement(nullptr)) return 0;
    const EditCharacter& edit = kEdits[size % std::size(kEdits)];
    if (!doc.AddElement("e", QString::fromUtf8(edit.utf8), CXmlDoc::kAddChild)) return 0;
    const QByteArray before = FileBytes(out);
    const bool saved = doc.SaveFile(out);
    FuzzCheck(saved == Holds(encoding, edit),
              "an edit saves exactly when the declared encoding holds it");
    if (saved)
        CheckReload(out, doc.Text());
    else
        FuzzCheck(FileBytes(out) == before, "a failed save leaves the file as it was");
    return 0;
}
