// dialogs/edit/SampleRateDlg.h — CSampleRateDlg, "Change Sample Rate": the new rate, resolution,
// conversion quality, dither and destination for converting the active file. The caller sets
// the source's rate and bits and the proposed destination; after OK it reads the choice.
#pragma once
#include "filters/widgets/FancyDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CSampleRateDlg : public CFancyDialog {
public:
    CSampleRateDlg(int sourceRate, int sourceBits, const QString& destination,
                   QWidget* parent = nullptr);

    int NewRate() const { return m_newRate; }
    int NewBits() const { return m_newBits; }
    int Quality() const;  // 0 CD, 1 Pro, 2 Master
    int Dither() const;   // 0 None, 1 Flat Spectrum, 2 Triangular High Pass, 3 Noise Shape 2
    bool OpenAfter() const;
    QString Destination() const;

    // The rate list's entries.
    static QStringList RateTexts();

    void accept() override;

private:
    void OnResolutionChosen(int index);
    void OnBrowse();

    int m_sourceRate;
    int m_sourceBits;
    int m_newRate;
    int m_newBits;
    QComboBox* m_rates = nullptr;
    QComboBox* m_resolution = nullptr;
    QButtonGroup* m_quality = nullptr;
    QButtonGroup* m_dither = nullptr;
    QLineEdit* m_destination = nullptr;
    QCheckBox* m_openAfter = nullptr;
};
