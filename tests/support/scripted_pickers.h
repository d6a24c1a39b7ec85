// ScriptedPickers: the test implementation of the windows' colour and font
// dialogs (ui/pickers.h), for the tests of any window. A test queues the
// answer of each dialog it expects (nothing for Cancel); each dialog takes
// the next answer and records where it started. A dialog without an answer,
// or an answer left over, fails the test.
#pragma once

#include "ui/pickers.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace velmora::test {

class ScriptedPickers : public ui::Pickers {
public:
    ~ScriptedPickers() override {
        EXPECT_TRUE(colors_.empty()) << colors_.size() << " colour answers left over";
        EXPECT_TRUE(fonts_.empty()) << fonts_.size() << " font answers left over";
    }

    void answerColor(std::optional<QColor> answer) { colors_.push_back(answer); }
    void answerFont(std::optional<QFont> answer) { fonts_.push_back(answer); }

    std::optional<QColor> pickColor(const QColor &start, QWidget *) override {
        colorStarts.push_back(start);
        if (colors_.empty()) {
            ADD_FAILURE() << "unexpected colour dialog";
            return std::nullopt;
        }
        std::optional<QColor> answer = colors_.front();
        colors_.pop_front();
        return answer;
    }

    std::optional<QFont> pickFont(const QFont &start, QWidget *) override {
        fontStarts.push_back(start);
        if (fonts_.empty()) {
            ADD_FAILURE() << "unexpected font dialog";
            return std::nullopt;
        }
        std::optional<QFont> answer = fonts_.front();
        fonts_.pop_front();
        return answer;
    }

    std::vector<QColor> colorStarts;
    std::vector<QFont> fontStarts;

private:
    std::deque<std::optional<QColor>> colors_;
    std::deque<std::optional<QFont>> fonts_;
};

} // namespace velmora::test
