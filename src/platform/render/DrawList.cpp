/*
 * Maintains the set of drawable renderers with constant-time adds and removals. Each renderer
 * stores its list and its index there, and its show, hide, enable and remove hooks all go through
 * Enlist and Delist, which do nothing when there is nothing to change.
 */
#include "platform/render/DrawList.h"

#include "platform/render/MeshRenderer.h"

namespace ds {

DrawList::~DrawList() {
  // The scene drops its data before its nodes: the renderers left must not reach back.
  for (MeshRenderer* r : list_) r->list_ = nullptr;
}

void DrawList::Add(MeshRenderer& r) {
  r.list_ = this;
  r.listIndex_ = list_.size();
  list_.push_back(&r);
}

void DrawList::Remove(MeshRenderer& r) {
  const size_t i = r.listIndex_;
  if (i < list_.size() && list_[i] == &r) {
    // The last entry fills the gap: removing A from [A, B, C] leaves [C, B], with C's index now 0.
    list_[i] = list_.back();
    list_[i]->listIndex_ = i;
    list_.pop_back();
  }
  r.list_ = nullptr;
}

MeshRenderer::~MeshRenderer() { Delist(); }

void MeshRenderer::Enlist() {
  if (!list_ && IsActive()) scene().Ext<DrawList>().Add(*this);
}

void MeshRenderer::Delist() {
  if (list_) list_->Remove(*this);
}

void MeshRenderer::OnShow() { Enlist(); }
void MeshRenderer::OnHide() { Delist(); }
void MeshRenderer::OnRemove() { Delist(); }
void MeshRenderer::OnEnabledChanged(bool on) {
  if (on)
    Enlist();
  else
    Delist();
}

}  // namespace ds
