// dialogs/library/SearchBar.h — CSearchBar, the bar above the tune library's panes: the search box
// (texts searched for are added to its list), "Go" (also Enter in the box), "Clear", the title
// of the track playing and the seek bar (0..1000). A left click on the seek bar becomes a seek
// request to the frame: message 0x502 with the bar's id 3725 and the position in thousandths.
#pragma once
#include "platform/ui/MessageTarget.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class CAudioProgressCtl;
class QComboBox;
class QLabel;
class QPushButton;

class CSearchBar final : public QWidget, public MessageTarget {
public:
    static constexpr int kSearchBoxId = 1820;
    static constexpr int kGoId = 32772;
    static constexpr int kClearId = 1015;
    static constexpr int kNowPlayingId = 3726;
    static constexpr int kSeekBarId = 3725;
    static constexpr unsigned kSeekMessage = 0x502;  // WM_USER + 258

    explicit CSearchBar(QWidget* parent = nullptr);

    void InitSeekBar();
    void SetNowPlaying(const QString& text);
    QString NowPlaying() const;
    // Seek bar = position / length x 1000 (floating point, truncated); 0 for an empty length.
    void SetSeekPosition(uint32_t position, uint32_t length);
    int SeekPosition() const;

    // Where Go, Clear and seek requests go (the frame sets these).
    std::function<void()> onGo;
    std::function<void()> onClear;
    QObject* seekTarget = nullptr;

    QComboBox* SearchBox() const { return m_search; }
    QPushButton* GoButton() const { return m_go; }
    QPushButton* ClearButton() const { return m_clear; }
    CAudioProgressCtl* SeekBar() const { return m_seek; }

private:
    QComboBox* m_search;
    QPushButton* m_go;
    QPushButton* m_clear;
    QLabel* m_nowPlaying;
    CAudioProgressCtl* m_seek;
};
