/*
 * Keeps one stateless service object, built on first use, that answers even a Yes/No box with
 * kAnswerOk.
 */
#include "qelmo/project/messagebox.h"

namespace qelmo {
namespace {

class SilentBoxes final : public MessageBoxService {
public:
    int MessageBox(const std::string&, const std::string&, DialogButtons, DialogIcon) override { return kAnswerOk; }
};

}  // namespace

MessageBoxService& SilentMessageBoxes() {
    static SilentBoxes silent;
    return silent;
}

}  // namespace qelmo
