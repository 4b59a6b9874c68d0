// platform/controls/DrgListCtrl.h — CDrgListCtrl, the audio CD burner's track list: a list that
// takes tracks dragged from the tune library. A drop hands every dragged track, in list order,
// to the burner's add-track operation (full path, title, artist; the burner applies its own
// limits), then sets the burner's CD-Text performer and title from the last track's artist and
// album. The burner is reached through ITrackDropSink, which it implements; without a sink
// (the list is not the burner's) a drop adds nothing.
#pragma once
#include <QTreeWidget>

#include <vector>

struct LibraryDragTrack;

class ITrackDropSink {
public:
    virtual ~ITrackDropSink() = default;
    virtual void AddTrackFile(const QString& path, const QString& title, const QString& artist) = 0;
    virtual void SetCdTextPerformer(const QString& performer) = 0;
    virtual void SetCdTextTitle(const QString& title) = 0;
};

class CDrgListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDrgListCtrl(QWidget* parent = nullptr);

    // The burner behind this list (not owned; null: none).
    void SetDropSink(ITrackDropSink* sink) { m_sink = sink; }
    // Hands the tracks to the sink as a drop does; false when nothing was handed over.
    bool DropTracks(const std::vector<LibraryDragTrack>& tracks);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ITrackDropSink* m_sink = nullptr;
};
