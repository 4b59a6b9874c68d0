// dialogs/edit/SplitCombineDlg.h — CSplitCombineDlg, "File Split ad Re-Combine": splits a stereo
// wave into two mono waves, or combines two mono waves into one stereo wave, and optionally
// opens the results. The OK button reads "Split" or "Combine" by the mode.
#pragma once
#include "filters/widgets/FancyDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CSplitCombineDlg : public CFancyDialog {
public:
    explicit CSplitCombineDlg(QWidget* parent = nullptr);

    bool IsCombine() const;
    void SetCombine(bool combine);
    // Presets the stereo file and, in split mode, the channel names it suggests.
    void SetStereoPath(const QString& path);
    QLineEdit* StereoEdit() const { return m_stereo; }
    QLineEdit* LeftEdit() const { return m_left; }
    QLineEdit* RightEdit() const { return m_right; }
    QPushButton* OkButton() const;
    QLabel* StereoLabel() const { return m_stereoLabel; }

    // The channel names a stereo path suggests: the path up to its last dot (the whole path
    // when the file name has none or starts with it) + "L.wav" and + "R.wav".
    static QString ChannelName(const QString& stereoPath, bool right);

    void accept() override;

private:
    void OnModeChanged();
    void ProposeStereoForMode();
    void SuggestChannelNames();
    void BrowseStereo();
    void BrowseChannel(QLineEdit* edit);
    bool Combine();
    bool Split();

    QRadioButton* m_split = nullptr;
    QRadioButton* m_combine = nullptr;
    QLabel* m_stereoLabel = nullptr;
    QLineEdit* m_stereo = nullptr;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_right = nullptr;
    QCheckBox* m_openAfter = nullptr;
    QString m_splitSource;      // the file to split, while Combine mode proposes another name
    QString m_combineProposal;  // the name proposed then
};
