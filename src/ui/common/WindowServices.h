#pragma once

class QSize;
class QWidget;
class Engine;

// Twips, the unit of the stored window positions: 15 to a (logical) pixel.
inline constexpr int TwipsPerPixel = 15;

// Places a window in the middle of the primary screen (the whole screen, task bars included).
// Then moves it inside the screen's available area where it reaches under a panel.
void CenterForm(QWidget *window);
// Moves a window inside the available area of its screen (a screen's whole area less its
// panels); a window larger than that area keeps its top-left corner in sight.
void KeepInsideScreen(QWidget *window);

// Lets the keyboard reach every scroll bar of a window (Tab, then the arrow, Page and Home/End
// keys move it): Qt's scroll bars take no focus of their own accord. Call it once the window's
// controls exist.
void MakeScrollBarsKeyboardReachable(QWidget *window);
// Keeps the window above all others (onTop) or lets it go back among them, without moving it,
// taking the focus, or showing it when it is hidden.
void SetStaysOnTop(QWidget *window, bool onTop);
// Gives a window laid out by its layouts a fixed size: the given size, or more where the user's
// font needs more room.
void FixSizeForContents(QWidget *window, QSize designed);

// Gives the memory freed by a window that has just closed back to the system: the pixmaps the
// style and the icons keep in QPixmapCache for it, the idle threads its painting started, and
// the allocator's free pages (it keeps them otherwise, and the program's resident size would stay
// at its largest for the rest of the run).
void ReturnFreedMemory();

// Held by each secondary window for its lifetime: its load adds one to OpenWindowCount, its
// unload takes it off again, whichever way the window goes, and the memory it freed is given
// back (ReturnFreedMemory) once it is gone.
class OpenWindowTicket
{
public:
    explicit OpenWindowTicket(Engine &engine);
    ~OpenWindowTicket();
    OpenWindowTicket(const OpenWindowTicket &) = delete;
    OpenWindowTicket &operator=(const OpenWindowTicket &) = delete;

private:
    Engine &m_engine;
};
