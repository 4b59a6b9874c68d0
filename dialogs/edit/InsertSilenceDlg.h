// dialogs/edit/InsertSilenceDlg.h — CInsertSilence, "Insert Silence": how many seconds of silence
// (0 .. 3600, checked on OK; the arrows step 0.1 s and hold the value inside the range) and
// where they go (0 the beginning of the file, 1 its end, 2 the selection's start). The
// document prefills both members before opening and reads them after OK.
#pragma once
#include <QDialog>

class QLineEdit;
class QRadioButton;
class CSpinArrows;

class CInsertSilence : public QDialog {
public:
    static constexpr double kMaxSeconds = 3600.0;

    explicit CInsertSilence(QWidget* parent = nullptr);

    double m_dSeconds = 0.0;
    int m_nPlace = 0;

    // Shows the members in the controls (call after setting them, before exec).
    void ShowMembers();
    // One arrow step: +1 adds 0.1 s, -1 takes it away, held inside 0 .. 3600.
    void Step(int direction);

    QLineEdit* SecondsEdit() const { return m_seconds; }
    QRadioButton* PlaceButton(int place) const { return m_places[place]; }
    CSpinArrows* Arrows() const { return m_arrows; }

    void accept() override;

private:
    bool ReadSeconds(double& seconds) const;

    QLineEdit* m_seconds;
    CSpinArrows* m_arrows;
    QRadioButton* m_places[3];
};

// The seconds as the window shows them ("%6.3f").
QString FormatSilenceSeconds(double seconds);
