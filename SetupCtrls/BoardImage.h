#pragma once
// TBoardImage: the photograph of the card, carrying the highlight circles as children. It
// draws its picture like an image control (stretched, centred or at the top left), keeps
// itself centred on its parent at run time (placed there whenever it or its parent changes
// size, never while painting), remembers where the layout placed it (the reference for
// placing popups), lists its circles in the menu it names before its first paint, in the
// order they are drawn, and starts the guided tour on WM_STARTTOUR.

#include "vcl/ExtCtrls.h"
#include "vcl/Picture.h"

class TBoardHighlight;
class TMainMenu;

// The kit's message that starts the tour at the board picture's First circle.
inline constexpr uint32_t WM_STARTTOUR = WM_USER + 162;

class TBoardImage : public TCustomPanel {
public:
    explicit TBoardImage(TComponent *AOwner);
    static String StaticClassName() { return QStringLiteral("TBoardImage"); }
    String ClassName() const override { return StaticClassName(); }

    TPicture &Picture() { return FPicture; }
    // Copies the given picture.
    void SetPicture(const TPicture &picture) { FPicture.Assign(picture); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);
    bool Center() const { return FCenter; }
    void SetCenter(bool center);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    bool Scale() const { return FScale; }
    void SetScale(bool scale);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    double AspectRatio() const { return FAspectRatio; }
    bool Painting() const { return FPainting; }
    TMainMenu *Menu = nullptr;
    bool CenterOnForm() const { return FCenterOnForm; }
    void SetCenterOnForm(bool centre);
    // Shown in the status bar of the popups of the board's circles.
    String PopupStatus;
    TBoardHighlight *First = nullptr;

    // Where the layout put the panel, recorded before it is first centred or painted.
    bool PositionSaved() const { return FPositionSaved; }
    int DesignedLeft() const { return FDesignedLeft; }
    int DesignedTop() const { return FDesignedTop; }

    // Where the picture is drawn in the client area.
    TRect PictureRect() const;
    // The size the control wants while AutoSize is on; always allows the resize.
    bool CanAutoSize(int &newWidth, int &newHeight) const;

    void SetParent(TWinControl *parent) override;

protected:
    void BeforePaint() override;
    void BoundsChanged() override;
    void ParentArranging(TRect &bounds) override;
    void WidgetMade() override;
    void PaintWindow(TCanvas &canvas) override;
    void WndProc(TMessage &message) override;

private:
    void HandlePictureChange();
    // The place centred on the parent for a board of the given size, remembering first
    // where the layout put it; false when the board keeps the layout's place.
    bool CentredPlace(int width, int height, int &left, int &top);
    void KeepCentred();
    void RememberLayoutPlace();
    // Each visible circle's menu entry, in the order they are drawn.
    void ListCircles();
    void StartTour(TMessage &message);

    TPicture FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FPainting = false;
    double FAspectRatio = 1.0;
    bool FScale = true;
    bool FAutoSize = true;
    bool FCenterOnForm = true;
    bool FPositionSaved = false;
    int FDesignedLeft = 0;
    int FDesignedTop = 0;
};
