/*
 * Builds the screen code of the open screen set by joining template pieces and filling in their
 * placeholders. GenerateScreenCode first checks that project and window agree on the number of
 * screens and that each field has a form, and only then lets a Generator write. The Generator
 * replaces a piece's placeholders right after appending it, before the next piece comes, since a
 * replacement reaches whatever is still open; configuration values follow at the end.
 * MakeScreenBuildItem makes the same run with screen markers, and UnsetDefineMessages reports
 * fields by the same file and screen numbers.
 */
#include "qelmo/hmi/screencode.h"

#include "qelmo/hmi/screensetfile.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/texthelpers.h"

#include <string_view>

namespace qelmo {

namespace {

// The next occurrence of `placeholder` at or after `from`: where it starts
// and one past the first "}" at or after that start.
bool NextOccurrence(std::string_view text, size_t from, std::string_view placeholder, size_t& start, size_t& end) {
    // An empty placeholder could match with no length, and the loop in Replace would then never
    // move on.
    if (placeholder.empty()) return false;
    start = text.find(placeholder, from);
    if (start == std::string_view::npos) return false;
    // For "{LIN}" found at 4 the brace is at 8, so end is 9. A placeholder passed without its
    // brace takes in everything up to the next one.
    size_t close = text.find('}', start);
    end = close == std::string_view::npos ? start + placeholder.size() : close + 1;
    return true;
}

// The screen code as it grows: template pieces, which later replacements
// search, and the values filled in, which they do not. A placeholder that a
// piece leaves open is filled by the next replacement of that placeholder,
// whichever field makes it; a value (a field's text, a define name) is never
// read as a placeholder.
class CodeText {
public:
    explicit CodeText(const std::function<void()>& processMessages) : processMessages_(processMessages) {}

    void Append(std::string piece) {
        bool open = piece.find('{') != std::string::npos;
        chunks_.push_back({{Part{std::move(piece), false}}});
        if (open) open_.push_back(chunks_.size() - 1);
    }

    void Replace(const std::string& placeholder, const std::string& value) {
        std::vector<size_t> stillOpen;
        // Each template part is cut around its matches: "L{LIN}C{COL}" with {LIN} set to 2 becomes
        // the template "L", the value "2" and the template "C{COL}". Matching is case-sensitive,
        // and only chunks still listed as open are visited.
        for (size_t c : open_) {
            std::vector<Part> parts;
            for (Part& part : chunks_[c].parts) {
                size_t from = 0, start = 0, end = 0;
                while (!part.value && NextOccurrence(part.text, from, placeholder, start, end)) {
                    if (processMessages_) processMessages_();
                    if (start > from) parts.push_back({part.text.substr(from, start - from), false});
                    parts.push_back({value, true});
                    from = end;
                }
                // A match ends past position 0, so from is still 0 only when nothing was found or
                // the part is a value; the part then moves over whole.
                if (from == 0)
                    parts.push_back(std::move(part));
                else if (from < part.text.size())
                    parts.push_back({part.text.substr(from), false});
            }
            chunks_[c].parts = std::move(parts);
            bool open = false;
            // Values are left out of this test, so a "{" in a field's text does not keep the chunk
            // open.
            for (const Part& part : chunks_[c].parts) open = open || (!part.value && part.text.find('{') != std::string::npos);
            if (open) stillOpen.push_back(c);
        }
        open_ = std::move(stillOpen);
    }

    std::string Text() const {
        std::string out;
        for (const Chunk& chunk : chunks_)
            for (const Part& part : chunk.parts) out += part.text;
        return out;
    }

private:
    struct Part {
        std::string text;
        bool value;
    };
    struct Chunk {
        std::vector<Part> parts;
    };
    const std::function<void()>& processMessages_;
    std::vector<Chunk> chunks_;
    std::vector<size_t> open_;  // chunks whose template pieces still hold a "{"
};

std::string Braced(const std::string& name) { return "{" + name + "}"; }
std::string BracedType(const std::string& name) { return "{" + name + ".type}"; }

// Serves one run only, since text_ and marked_ keep what a run wrote. It holds references to the
// window and the setup, which must outlive it.
class Generator {
public:
    Generator(const ScreenWindow& window, const ScreenCodeSetup& setup)
        : window_(window), templates_(window.Templates()), lookups_(window.Lookups()), setup_(setup),
          text_(setup.processMessages) {}

    std::string Run(int screens, int lastForm) {
        text_.Append(" ");
        if (setup_.markScreens) text_.Append("\n#RUNGFILE \"" + ReplaceAll(SetFile(), "\\", "\\\\") + "\"\n");
        // The code types form the outer loop: the code of type 0 for all screens comes before any
        // of type 1, and each block opens with that type's options.
        for (int k = 0; k < kScreenCodeTypes; ++k) {
            Pump();
            const std::string options = templates_.GetIHMOptionsCode(k);
            if (!options.empty()) Mark(0);
            text_.Append(options + "\n");
            for (int s = 0; s < screens; ++s) {
                Pump();
                const ScreenPage& page = *window_.GetScreenEditor(s);
                const auto& fields = page.Fields();
                for (size_t f = 0; f < fields.size(); ++f) {
                    const FCommand& field = *fields[f];
                    if (field.Kind && field.Kind->skippedCode == k) continue;
                    const std::vector<IHMCodeLine>* lines = field.CodeLines(k);
                    if (!lines) continue;
                    Mark(s + 1);
                    text_.Append(JoinCodeLines(*lines) + "\n");
                    // Field 0 stands for the screen itself and takes its size from the page; the
                    // others take their own position and the number f.
                    if (f == 0)
                        ScreenFieldValues(page, field);
                    else
                        FieldValues(field, static_cast<int>(f));
                }
                // lastForm is read only inside the screen loop, so the -1 of OptionsOnly, which
                // runs no screens, never becomes an index.
                const auto& last = templates_.IHMTypeTable[static_cast<size_t>(lastForm)].code[static_cast<size_t>(k)];
                if (last.lines) {
                    Mark(s + 1);
                    text_.Append(JoinCodeLines(*last.lines) + "\n");
                    // FieldValues has no step of its own for {SCREEN}, so this also completes any
                    // that the screen's fields left open. Screen number 0 is written as 1.
                    text_.Replace("{SCREEN}", std::to_string(page.FieldSet.ScreenNumber + 1));
                }
            }
        }
        const LIST_ATTRIB_IHM& globals = templates_.IHMGlobalAttributes();
        for (size_t i = 0; i < window_.ConfNames.size(); ++i) {
            const std::string value = i < window_.ConfValues.size() ? window_.ConfValues[i] : std::string();
            for (const ATTRIB_IHM& g : globals)
                if (EqualNoCase(g.name, window_.ConfNames[i])) text_.Replace(Braced(g.name), value);
        }
        // Blanks the global placeholders that no configuration entry filled. Run before the loop
        // above, it would wipe out the places that loop fills.
        for (const ATTRIB_IHM& g : globals) text_.Replace(Braced(g.name), "");
        text_.Replace("{DIR_IHM_LIB}", ReplaceAll(SamplesFolder(), "\\", "\\\\"));
        return text_.Text();
    }

    // The generator without a LAST_FIELD form: only the option block's code.
    std::string OptionsOnly() { return Run(0, -1); }

private:
    void Pump() {
        if (setup_.processMessages) setup_.processMessages();
    }

    // The code that follows is screen n's (0: of no screen).
    void Mark(int n) {
        // A mark is written only on a change: screens 1, 1, 2 give two lines. marked_ starts at
        // -1, so a first Mark(0) is written too. The directive gets a line of its own because the
        // pieces before it end in a newline.
        if (!setup_.markScreens || n == marked_) return;
        text_.Append("#RUNGLINE " + std::to_string(n) + "\n");
        marked_ = n;
    }

    // The file the set is saved in: the first screen's.
    std::string SetFile() const {
        const std::string name = window_.GetFileName(0);
        const ScreenTab* first = window_.Tab(0);
        return name.empty() && first ? first->Caption : name;
    }

    std::string DefineName(const ATT_TYPE& v) const { return lookups_.GetOperandName(v.Kind, v.Index, false); }

    // {Name} and {Name.Type} of a property: its text when it names no define,
    // else the define's name and the type of its table.
    void OperandValues(const CMD_ATTRIB& p) {
        const ATT_TYPE& v = p.Value;
        if (v.Index == -1) {
            text_.Replace(Braced(p.Name), v.Text);
            text_.Replace(BracedType(p.Name), v.Text);
        } else {
            text_.Replace(Braced(p.Name), DefineName(v));
            text_.Replace(BracedType(p.Name), IHMTypeName(v.SlotType()));
        }
    }

    void ScreenFieldValues(const ScreenPage& page, const FCommand& field) {
        text_.Replace("{LIN}", std::to_string(page.Lines));
        text_.Replace("{COL}", std::to_string(page.Columns));
        text_.Replace("{FIELD_NO}", "0");
        text_.Replace("{SCREEN}", std::to_string(page.FieldSet.ScreenNumber + 1));
        for (const CMD_ATTRIB& p : field.Attribs) {
            const ATT_TYPE& v = p.Value;
            if (v.FirstType() == defkind::Select) {
                text_.Replace(Braced(p.Name), v.SelectedValue());
                text_.Replace(BracedType(p.Name), IHMTypeName(v.SlotType()));
            } else if (v.FirstType() == defkind::Range) {
                text_.Replace(Braced(p.Name), EqualNoCase(v.Text, "NONE") ? std::string("0") : v.Text);
            } else {
                OperandValues(p);
            }
        }
    }

    void FieldValues(const FCommand& field, int number) {
        text_.Replace("{LIN}", std::to_string(field.Lin));
        text_.Replace("{COL}", std::to_string(field.Col));
        text_.Replace("{FIELD_NO}", std::to_string(number));
        for (const CMD_ATTRIB& p : field.Attribs) {
            Pump();
            const ATT_TYPE& v = p.Value;
            const bool source = EqualNoCase(p.Name, "SOURCE");
            // This test comes first so that a SOURCE bound to a define gives the define's name
            // even in a field whose caption serves as its source.
            if (source && v.FirstType() != defkind::String && v.Index != -1) {
                OperandValues(p);
            } else if (EqualNoCase(p.Name, "PIC")) {
                std::string x = field.Caption;
                size_t dash = x.find('-');
                // With a shortcut, the caption "F1-Start" gives "Start" and the width 5; without
                // one, "A-B" stays whole with the width 3. The cut is at the first dash, and the
                // width counts bytes.
                if (dash != std::string::npos && !GetFieldShortcut(field).empty()) x = x.substr(dash + 1);
                text_.Replace("{WIDTH}", std::to_string(x.size()));
                text_.Replace(Braced(p.Name), x);
            } else if (field.Has(kFieldCaptionIsSource) && source) {
                text_.Replace("{WIDTH}", std::to_string(field.Caption.size()));
                text_.Replace(Braced(p.Name), field.Caption);
            } else if (v.FirstType() == defkind::Select) {
                text_.Replace(Braced(p.Name), v.SelectedValue());
            } else {
                OperandValues(p);
            }
        }
    }

    // The program folder's "Samples" folder, with a separator in the
    // folder's own style.
    std::string SamplesFolder() const {
        std::string folder = setup_.programFolder;
        // An empty folder gives "Samples", "/opt/x" gives "/opt/x/Samples", and a bare "C:" gets a
        // backslash through the colon test.
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += folder.find('\\') != std::string::npos || (folder.size() >= 2 && folder[1] == ':') ? '\\' : '/';
        return folder + "Samples";
    }

    const ScreenWindow& window_;
    const IHMTemplates& templates_;
    DefineLookups& lookups_;
    const ScreenCodeSetup& setup_;
    CodeText text_;
    int marked_ = -1;  // the screen the code is marked with last
};

}  // namespace

std::string JoinCodeLines(const std::vector<IHMCodeLine>& lines) {
    std::string out;
    bool first = true;
    for (const IHMCodeLine& l : lines) {
        // Empty lines are dropped before the separator is chosen: "A", "" and "B" give " A", a
        // newline and "B". With no text at all the result is empty.
        if (l.text.empty()) continue;
        out += first ? " " : "\n";
        out += l.text;
        first = false;
    }
    return out;
}

void ReplacePlaceholder(std::string& text, const std::string& placeholder, const std::string& value) {
    if (text.empty()) return;
    // The budget comes from the original length: n characters allow at most n - 1 replacements, so
    // a one-character text stays unchanged. The search resumes behind the inserted value, which is
    // therefore never replaced itself.
    size_t budget = text.size() - 1;
    size_t from = 0, start = 0, end = 0;
    while (budget > 0 && NextOccurrence(text, from, placeholder, start, end)) {
        text.replace(start, end - start, value);
        from = start + value.size();
        --budget;
    }
}

bool GenerateScreenCode(const ScreenWindow& window, const VeskProject& project, const ScreenCodeSetup& setup,
                        std::vector<std::string>& output, std::string& error) {
    const IHMTemplates& templates = window.Templates();
    const int screens = ScreenEntryCount(project);
    // Without screen entries in the project only the option code is made, and the number of
    // screens in the window is not compared.
    if (screens == 0) {
        output.push_back(Generator(window, setup).OptionsOnly());
        return true;
    }
    if (screens != window.ScreenCount()) {
        error = kTextCodeScreensMismatch + std::to_string(screens) + kTextCodeScreensMismatchMiddle +
                std::to_string(window.ScreenCount()) + kTextCodeScreensMismatchEnd;
        return false;
    }
    const int lastForm = templates.FindFormClass(IHMClassLastField);
    if (lastForm < 0) {
        error = kTextCodeNoLastField;
        return false;
    }
    // Stops at the first field without a form, before any code is made, so a failure leaves output
    // as it was.
    for (int s = 0; s < screens; ++s) {
        for (const auto& field : window.GetScreenEditor(s)->Fields()) {
            if (field->HasForm()) continue;
            error = kTextCodeNoForm + field->Type + kTextCodeNoFormScreen + window.Tab(s)->Caption + ").";
            return false;
        }
    }
    output.push_back(Generator(window, setup).Run(screens, lastForm));
    return true;
}

std::string UnsetDefineMessages(const ScreenWindow& window) {
    std::string setFile = window.GetFileName(0);
    if (setFile.empty() && window.Tab(0)) setFile = window.Tab(0)->Caption;
    std::string out;
    for (int s = 0; s < window.ScreenCount(); ++s) {
        const ScreenPage& page = *window.GetScreenEditor(s);
        for (int f = 1; f < page.FieldCount(); ++f) {
            const FCommand& field = *page.Fields()[size_t(f)];
            for (const CMD_ATTRIB& p : field.Attribs) {
                const ATT_TYPE& v = p.Value;
                const bool defineKind = v.FirstType() >= 0 && v.FirstType() < defkind::TableCount;
                // Only the word NONE is reported, blanks around it ignored; a property with other
                // text and no define passes.
                if (!defineKind || v.Index != -1 || !EqualNoCase(Trimmed(v.Text), "NONE")) continue;
                // s + 1 is the number Mark writes for the same screen, so a message and the marked
                // code name the same place.
                out += "[Error] " + setFile + "(" + std::to_string(s + 1) + "): " + ScreenComboText(page, f) + " (" +
                       field.Type + ")" + kTextFieldNoDefine + (p.Caption.empty() ? p.Name : p.Caption) +
                       kTextFieldNoDefineEnd + "\n";
            }
        }
    }
    return out;
}

bool MakeScreenBuildItem(const ScreenWindow& window, const VeskProject& project, const ScreenCodeSetup& setup,
                         std::string& item, std::string& error) {
    std::vector<std::string> list;
    // Works on a copy, so the caller's setup keeps its own markScreens; the copy lives until the
    // generator is done with it.
    ScreenCodeSetup marked = setup;
    marked.markScreens = true;
    if (!GenerateScreenCode(window, project, marked, list, error)) return false;
    item = list.front() + "\r\n";
    return true;
}

}  // namespace qelmo
