#pragma once
// What a jumper needs of the information panel it lies on: the radio-group switch and the
// radio logic. The jumper only treats its parent as such a panel when the parent's class
// name is exactly "TRadioPanel"; the panel class implements this.

class TTwoJumper;

class TJumperHost {
public:
    virtual bool RadioEnabled() const = 0;
    virtual void JumperClicked(TTwoJumper *jumper) = 0;

protected:
    ~TJumperHost() = default;
};
