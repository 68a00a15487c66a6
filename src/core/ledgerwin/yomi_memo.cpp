/*
 * Passes each committed reading to an optional handler, then appends it to the target memo's
 * displayed text; the memo stores that text in the target's field when the focus leaves after a
 * change and restores it from the field on Esc. SetYomiOut and both destructors keep the target's
 * memo list and each memo's pointer in step, so neither side keeps a pointer to a destroyed
 * object.
 */
#include "core/ledgerwin/yomi_memo.h"

#include <algorithm>
#include <utility>

namespace ravelto::ledgerwin {

YomiTarget::~YomiTarget() {
    for (YomiDBMemo* memo : memos_)
        memo->yomi_out_ = nullptr;
}

bool YomiTarget::Usable() const {
    return HasDataSource() && !DataField().empty() && Enabled() && !ReadOnly();
}

YomiDBMemo::~YomiDBMemo() {
    SetYomiOut(nullptr);
}

void YomiDBMemo::SetYomiOut(YomiTarget* target) {
    if (target == yomi_out_) return;
    // A memo is never added twice, so std::erase removes its single entry.
    if (yomi_out_ != nullptr) std::erase(yomi_out_->memos_, this);
    yomi_out_ = target;
    if (yomi_out_ != nullptr) yomi_out_->memos_.push_back(this);
}

void YomiDBMemo::ReadingCommitted(std::string reading) {
    if (OnYomiOut) OnYomiOut(*this, reading);
    // The handler may have taken the target away (or destroyed it).
    if (TargetUsable() && !reading.empty())
        yomi_out_->SetDisplayedText(yomi_out_->DisplayedText() + reading);
}

void YomiDBMemo::Enter() {
    if (VKkana && SetKanaToggle) SetKanaToggle(true);
}

void YomiDBMemo::Exit(bool modified) {
    if (TargetUsable() && modified) yomi_out_->SetFieldText(yomi_out_->DisplayedText());
    if (VKkana && SetKanaToggle) SetKanaToggle(false);
}

void YomiDBMemo::EscKey() {
    // The readings appended since the field was last stored are dropped.
    if (TargetUsable()) yomi_out_->SetDisplayedText(yomi_out_->FieldText());
}

}  // namespace ravelto::ledgerwin
