// Fuzzed text as an INI document: a value set afterwards reads back, the sections that were
// there stay, and the written text read again gives the same values.
#include "FuzzSupport.h"

#include "filters/framework/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        DecodeStoredText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    IniFile ini;
    ini.SetText(text);
    const QStringList before = ini.Sections();
    ini.SetValue(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"), QStringLiteral("v 1"));
    FuzzCheck(ini.Value(QStringLiteral("fuzzsection"), QStringLiteral("FUZZKEY")) ==
                  QStringLiteral("v 1"),
              "a value set reads back, names ignoring case");
    const QStringList after = ini.Sections();
    for (const QString& s : before)
        FuzzCheck(after.contains(s, Qt::CaseInsensitive), "existing sections stay");

    IniFile again;
    again.SetText(ini.Text());
    FuzzCheck(again.Value(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey")) ==
                  QStringLiteral("v 1"),
              "the written text keeps the value");
    return 0;
}
