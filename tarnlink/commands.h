// Link command files: pass 1 (inputs, option lines, define names and
// groups) while the inputs are walked, pass 2 (assign commands) at the start
// of loading and pass 3 (every other command) before placement, the last two
// over the command lines pass 1 kept.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "tarnlink/link.h"
#include "tarnlink/messages.h"

namespace tarnlink {

struct Linker;

// One line of a command file as pass 1 read it (each piece of a split long
// line is a line of its own), with the file's display name and the line's
// number in it.
struct LnkCommandLine {
    std::string text;  // with its newline
    const char* file;
    uint32_t line;
};

// The commands of a run, kept in memory from pass 1 to pass 3: the command
// line (every argument followed by a blank, then a newline) and every line
// of every command file in the order pass 1 read them. The map's command
// list shows them in this order, the command line as line 1.
struct LnkCommandText {
    std::string commandLine;
    std::vector<LnkCommandLine> lines;
};

// Pass 1 over one command file.
void lnk_parse_command_file(Linker& lk, LnkModule* module);
// Pass 2: the assign commands.
void lnk_assign_pass(Linker& lk);
// Pass 3: every command but assign, in file order.
void lnk_placement_commands(Linker& lk);

// An option line ("-" and a letter) of a command file.
void lnk_command_option(Linker& lk);
namespace detail {
// Fatal 2 with "file %s: line %04d: " and `message`.
[[noreturn]] void command_file_fail(Linker& lk, const std::string& message);
}  // namespace detail
// A command-file syntax error: fatal 2 with "file %s: line %04d: " (the
// current command file's display name and line) and message `m`, a
// command-file or usage text.
template <tarnrt::MessageKind K, typename... A>
    requires(K == tarnrt::MessageKind::CommandFile || K == tarnrt::MessageKind::Usage)
[[noreturn]] void lnk_command_file_error(Linker& lk, tarnrt::Message<K, A...> m, std::type_identity_t<A>... args) {
    detail::command_file_fail(lk, tarnrt::message_string(kLnkMessages, m, args...));
}

}  // namespace tarnlink
