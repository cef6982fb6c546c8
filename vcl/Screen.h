#pragma once

// The desktop the program runs on.
struct TScreen {
    int Width() const;
    int Height() const;
};
extern TScreen Screen;
