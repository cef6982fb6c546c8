#pragma once
// TObject and TComponent: class names, ownership and component names.
// An owner destroys the components it owns; a component leaves its owner's list when it
// is destroyed, so every component is destroyed exactly once, whichever path comes first.

#include "vcl/Types.h"
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
    // The exact class name; kit controls recognise each other by it, not by inheritance.
    virtual String ClassName() const { return QStringLiteral("TObject"); }
};

// The object as a T when its class name is T's, else null: a class derived from T is another
// kind of control unless it keeps T's name. T names itself with a static StaticClassName().
template <class T, class Object> T *ExactlyAs(Object *object) {
    return object && object->ClassName() == T::StaticClassName() ? dynamic_cast<T *>(object)
                                                                 : nullptr;
}
template <class T, class Object> bool IsExactly(const Object *object) {
    return object && object->ClassName() == T::StaticClassName();
}

enum TComponentStateFlag : uint8_t { csLoading = 1, csDesigning = 2, csDestroying = 4 };
using TComponentState = uint8_t;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;
    String ClassName() const override { return QStringLiteral("TComponent"); }

    TComponent *Owner() const { return FOwner; }
    const String &Name() const { return FName; }
    virtual void SetName(const String &name);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent *Components(int index) const { return FComponents.at(index); }
    // Compares names without regard to case; an empty name finds nothing.
    TComponent *FindComponent(const String &name) const;

    TComponentState ComponentState() const { return FComponentState; }
    bool Loading() const { return FComponentState & csLoading; }
    bool Designing() const { return FComponentState & csDesigning; }
    bool Destroying() const { return FComponentState & csDestroying; }
    // Design mode reaches the owned components too, as a designer would set it.
    void SetDesigning(bool designing);
    // Layout loading: set while a stored layout is applied, cleared by EndLoading, which
    // then runs Loaded on this component and everything it owns.
    void BeginLoading();
    void EndLoading();

    intptr_t Tag = 0;

protected:
    virtual void Loaded() {}
    // Marks this component and everything it owns as going away, before any destructor
    // runs, so that nothing reacts to the teardown as if it were user input.
    void MarkDestroying();

private:
    TComponent *FOwner = nullptr;
    String FName;
    std::vector<TComponent *> FComponents;
    TComponentState FComponentState = 0;
};
