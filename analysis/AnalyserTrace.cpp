// analysis/AnalyserTrace.cpp — spectrum trace files (".spt"): the shown spectrum saved as a small
// XML document, and a stored one shown again as the plot's second overlay curve. A load parses
// into new arrays and shows them only when the whole file was read; a file that fails leaves
// the shown trace as it was.
#include "AnalyserWindow.h"

#include "AnalyserReadout.h"

#include "engine/SettingKeys.h"
#include "library/XmlDoc.h"
#include "platform/controls/FreqPlot.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cctype>
#include <string>
#include <string_view>

namespace {

// The name the trace file dialogs start with; only read.
constexpr StringKey kLastSptTrace{kSectionWavor, "LastSptTrace", "Spectrum1.spt"};
constexpr int kMinTracePoints = 64;
constexpr int kMaxTracePoints = 131072;

// Finds the next child of that name of the current element. The document class ends a tag name
// at the first blank, so names with blanks ("FFT Size", "Sample Rate") are matched on the whole
// start tag. On failure the position is left as it was.
bool FindChildNamed(CXmlDoc& doc, const char* name)
{
    const std::string_view full(name);
    const std::string first(full.substr(0, full.find(' ')));
    const int32_t parent = doc.ParentPosition(), current = doc.CurrentPosition();
    const int32_t child = doc.ChildPosition();
    while (doc.FindChildElement(first.c_str())) {
        const XMLELEMENT& e = doc.Record(doc.ChildPosition());
        const std::string_view tag = std::string_view(doc.Text()).substr(size_t(e.start) + 1);
        if (tag.substr(0, full.size()) == full && tag.size() > full.size() &&
            (tag[full.size()] == '>' || tag[full.size()] == '/' ||
             std::isspace(static_cast<unsigned char>(tag[full.size()]))))
            return true;
    }
    doc.SetPosition(parent, current, child);
    return false;
}

// The text of the next child of that name of the current element; empty when there is none.
QString ChildText(CXmlDoc& doc, const char* name)
{
    return FindChildNamed(doc, name) ? doc.GetData() : QString();
}

int ReadChildInt(CXmlDoc& doc, const char* name)
{
    return ChildText(doc, name).trimmed().toInt();
}

double ReadChildDouble(CXmlDoc& doc, const char* name)
{
    return ChildText(doc, name).trimmed().toDouble();
}

QString G(double v)
{
    return QString::asprintf("%g", v);
}

}  // namespace

bool CSpectrum::SaveTraceTo(const QString& path, bool right)
{
    const CSpectrumEngine& e = m_engine;
    const int count = std::min(e.DisplayPointCount(), Plot()->PointCount());
    CXmlDoc doc;
    doc.SetDocument("<?xml version=\"1.0\"?>");
    doc.AddElement("OVSpectrum", QString(), 0);
    doc.SetAttribute("spVersion", QStringLiteral("1.0"));
    doc.SetAttribute("ProgramVersion", QStringLiteral("6.5"));
    doc.AddElement("Settings", QString(), CXmlDoc::kAddChild);
    doc.EnterElement();
    doc.AddElementInt("FFT Size", e.FrameSize(), CXmlDoc::kAddChild);
    doc.AddElementInt("Decimation", 1, CXmlDoc::kAddChild);
    doc.AddElementInt("Sample Rate", e.m_nSampleRate, CXmlDoc::kAddChild);
    doc.LeaveElement();
    doc.AddElement("Data", QString(), CXmlDoc::kAddChild);
    doc.EnterElement();
    for (int i = 0; i < count; ++i) {
        doc.AddElement("Point", QString(), CXmlDoc::kAddChild);
        doc.EnterElement();
        doc.SetAttributeInt("Band", i);
        doc.AddElement("Freq", G(Plot()->PointFrequency(i)), CXmlDoc::kAddChild);
        const double level =
            right ? (i < e.Curve2Count() ? e.Curve2Db()[i] : CSpectrumEngine::kHiddenDb)
                  : Plot()->PointValue(i);
        doc.AddElement("Amp", G(level), CXmlDoc::kAddChild);
        doc.LeaveElement();
    }
    doc.LeaveElement();
    return doc.SaveFile(QFileInfo(path).absoluteFilePath());
}

void CSpectrum::SaveTrace(bool /*mainPoints*/, bool right)
{
    const QString path = QFileDialog::getSaveFileName(this, QString(), kLastSptTrace.Read(),
                                                      QStringLiteral("OV Spectrum (*.spt)"));
    if (path.isEmpty()) return;
    QString file = path;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".spt");
    if (!SaveTraceTo(file, right))
        ShowMessage(LoadStringId(kStringSaveSpectrumFailed), Msg::Ok | Msg::IconError,
                    LoadStringId(kStringSaveSpectrumCaption));
}

bool CSpectrum::LoadTraceFrom(const QString& path)
{
    CXmlDoc doc;
    if (!doc.LoadFile(QFileInfo(path).absoluteFilePath())) return false;
    if (!doc.FindElement("OVSpectrum")) return false;
    if (doc.GetAttribute("spVersion") != QLatin1String("1.0")) return false;
    if (!FindChildNamed(doc, "Settings")) return false;
    doc.EnterElement();
    const int size = ReadChildInt(doc, "FFT Size");
    ReadChildInt(doc, "Decimation");
    ReadChildInt(doc, "Sample Rate");
    doc.LeaveElement();
    if (size < kMinTracePoints || size > kMaxTracePoints) return false;
    if (!FindChildNamed(doc, "Data")) return false;
    std::vector<double> x(size_t(size), 0.0), y(size_t(size), 0.0);
    doc.EnterElement();
    int count = 0;
    while (count < size && FindChildNamed(doc, "Point")) {
        doc.EnterElement();
        x[size_t(count)] = ReadChildDouble(doc, "Freq");
        y[size_t(count)] = ReadChildDouble(doc, "Amp");
        doc.LeaveElement();
        ++count;
    }
    // Complete: the new trace replaces the shown one.
    m_traceX.swap(x);
    m_traceY.swap(y);
    m_traceCount = count;
    Plot()->SetCurve2(m_traceCount, m_traceX.data(), m_traceY.data());
    m_readout->DrawThdPanel();
    return true;
}

void CSpectrum::LoadTrace()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), kLastSptTrace.Read(),
                                     QStringLiteral("OV Spectrum (*.spt);;All Files (*)"));
    if (!path.isEmpty()) LoadTraceFrom(path);
}

void CSpectrum::RemoveTrace()
{
    Plot()->SetCurve2(0, nullptr, nullptr);
    std::vector<double>().swap(m_traceX);
    std::vector<double>().swap(m_traceY);
    m_traceCount = 0;
    m_readout->DrawThdPanel();
}
