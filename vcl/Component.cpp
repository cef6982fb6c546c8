/*
 * Builds the ownership tree. Each component adds itself to its owner's list when made and takes
 * the owner's loading and designing flags. Destroying a component first marks its whole subtree as
 * destroying, then deletes the owned components from last to first, and finally removes the
 * component from its owner's list. Designing, loading and destroying all spread recursively down
 * the owned lists.
 */
#include "vcl/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent *AOwner)
    : FOwner(AOwner) {
    if (FOwner) {
        FOwner->FComponents.push_back(this);
        // Components made while their owner's layout loads are loading too.
        FComponentState = FOwner->FComponentState & (csLoading | csDesigning);
    }
}

TComponent::~TComponent() {
    // Marks the whole subtree first, so every owned component already reads Destroying() while its
    // destructor runs.
    MarkDestroying();
    // Owned components leave this list themselves as they go; the last is freed first.
    while (!FComponents.empty())
        delete FComponents.back();
    if (FOwner) {
        auto &siblings = FOwner->FComponents;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::SetName(const String &name) {
    FName = name;
}

TComponent *TComponent::FindComponent(const String &name) const {
    if (name.isEmpty()) return nullptr;
    for (TComponent *c : FComponents)
        if (c->FName.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void TComponent::SetDesigning(bool designing) {
    if (designing)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    for (TComponent *c : FComponents)
        c->SetDesigning(designing);
}

void TComponent::BeginLoading() {
    FComponentState |= csLoading;
    for (TComponent *c : FComponents)
        c->BeginLoading();
}

void TComponent::EndLoading() {
    FComponentState &= ~csLoading;
    for (TComponent *c : FComponents)
        c->EndLoading();
    // Loaded runs after the whole subtree has cleared csLoading, so owned components run Loaded
    // before their owner does.
    Loaded();
}

void TComponent::MarkDestroying() {
    // Nested destructors call this again; the early return keeps an already-marked subtree from
    // being walked twice.
    if (Destroying()) return;
    FComponentState |= csDestroying;
    for (TComponent *c : FComponents)
        c->MarkDestroying();
}
