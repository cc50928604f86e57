// A Code page's editor as the search sees it (`SearchTarget`): the search
// and its steps stay plain code, tested against a fake editor.
#pragma once

#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/textsearch.h"

namespace qelmo {

class EditorSearchTarget : public SearchTarget {
public:
    explicit EditorSearchTarget(TFifSynEdit& editor) : e_(editor) {}

    std::string Text() const override { return e_.Text(); }
    int SelStart() const override { return e_.SelStart(); }
    int SelEnd() const override { return e_.SelEnd(); }
    void SelectRange(int start, int end) override { e_.SelectRange(start, end); }
    void ReplaceRange(int start, int end, std::string_view text) override { e_.ReplaceRange(start, end, text); }
    void ReplaceRanges(const std::vector<int>& starts, int length, std::string_view text) override {
        e_.ReplaceRanges(starts, length, text);
    }
    void BeginUndoBlock() override { e_.BeginUndoBlock(); }
    void EndUndoBlock() override { e_.EndUndoBlock(); }
    int CaretY() const override { return e_.CaretY(); }
    int TopLine() const override { return e_.TopLine(); }
    void SetTopLine(int line) override { e_.SetTopLine(line); }
    int LeftChar() const override { return e_.LeftChar(); }
    void SetLeftChar(int column) override { e_.SetLeftChar(column); }

private:
    TFifSynEdit& e_;
};

}  // namespace qelmo
