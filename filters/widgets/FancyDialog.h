// filters/widgets/FancyDialog.h — CFancyDialog, the skinned base of the program's tool windows and
// of the filter windows: a background picture tiled along the top with a mirrored band along the
// bottom, shaded push buttons in the skin colour, and the tile pattern behind static texts,
// check boxes and sliders. The application setting "DefaultColors" (section "Wavor") switches
// the skin off: the window then looks like a plain system dialog. The setting is read when the
// window is made; changing it later affects only windows opened afterwards.
//
// A derived window that wants another skin set calls UseSkinSet before InitSkin. The pictures
// are drawn in code (SkinImages); a bitmap id without a picture leaves that part unpainted.
#pragma once
#include <QBrush>
#include <QDialog>
#include <QImage>
#include <QRect>

#include <vector>

class CxShadeButton;
class QPushButton;

class CFancyDialog : public QDialog {
public:
    static constexpr unsigned kInitialSkinColor = 0x37FF37;
    static constexpr unsigned kButtonTextColor = 0x004000;
    static constexpr int kDefaultBackgroundId = 355;
    static constexpr int kDefaultTileId = 287;
    static constexpr int kFancyMirrorBand = 50;  // pixel rows of the mirrored bottom band

    explicit CFancyDialog(QWidget* parent = nullptr);
    ~CFancyDialog() override;

    // Copies a skin set's bitmaps and its dark (or light) colour into the skin fields.
    void UseSkinSet(int set, bool lightColor = false);
    // Loads the tile brush and the background picture and shades the controls with ids 1 (OK)
    // and 2 (Cancel), unless the default colours are in force. Call once, after the controls
    // exist; buttons shaded here are new widgets, so connect them afterwards.
    void InitSkin();
    // Replaces the button by a shaded one in the skin colour; null (and the button kept) with
    // the default colours in force.
    CxShadeButton* SubclassButton(QPushButton* button);
    // Applies the program's button style in the skin colour; nothing with the default colours.
    void StyleButton(CxShadeButton* button) const;
    // A new push button: shaded in the skin colour, or plain with the default colours.
    QPushButton* MakeButton(const QString& text);

    bool DefaultColors() const { return m_bDefaultColors; }
    bool SkinPainted() const;  // a background picture is drawn
    const QBrush& TileBrush() const { return m_tileBrush; }

    // One copy of the background picture: the part of the picture (source) drawn into the
    // window (target); mirrored copies are drawn upside down.
    struct TileDraw {
        QRect target;
        QRect source;
        bool mirrored;
        bool operator==(const TileDraw&) const = default;
    };
    // The copies that paint a client area: whole pictures along the top, one row only, then
    // the top `band` rows of each upside down into the bottom `band` rows. Empty when either
    // size is empty.
    static std::vector<TileDraw> BackgroundLayout(QSize client, QSize picture, int band);

    unsigned m_skinColor = kInitialSkinColor;  // 0x00BBGGRR
    int m_nTileBitmapId = kDefaultTileId;
    int m_nBackgroundBitmapId = kDefaultBackgroundId;  // 0: no painted background

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Gives the tile pattern to the static texts, check boxes and sliders (and combo boxes when
    // the band says so); edit fields keep their own colours.
    void ApplyControlColours();

    bool m_bDefaultColors = false;
    int m_nMirrorBand = kFancyMirrorBand;
    bool m_bTileComboBoxes = false;

private:
    QBrush m_tileBrush;
    QImage m_background;
    bool m_bSkinApplied = false;
};
