#pragma once
// TPicture: a container for one graphic of any format the layer reads (JPEG, bitmap,
// icon). Every change of its graphic raises OnChange.

#include "vcl/Graphic.h"
#include <functional>
#include <memory>

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    TGraphic *Graphic() const { return FGraphic.get(); }
    // Takes the graphic (null empties the picture).
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // Reads a file (a Qt resource path too), choosing the format by its extension. Throws
    // EInvalidGraphic with the file's name when it cannot be read; the picture keeps what
    // it held then.
    void LoadFromFile(const String &path);
    // Reads a JPEG file and starts decoding it on a thread of its own, so that a later
    // LoadFromFile of it, while other work went on, finds it decoded. Errors wait for
    // LoadFromFile.
    static void ReadAhead(const String &path);
    // Copies the other picture's graphic.
    void Assign(const TPicture &other);

    std::function<void(TPicture *sender)> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};
