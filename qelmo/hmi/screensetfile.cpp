#include "qelmo/hmi/screensetfile.h"

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/project/texthelpers.h"

#include <filesystem>
#include <system_error>

namespace qelmo {

namespace {

namespace fs = std::filesystem;

// The define tables a screen value may name, in search order.
constexpr DefKind kNamedKinds[] = {defkind::DigitalInput, defkind::DigitalOutput, defkind::AnalogInput,
                                   defkind::AnalogOutput, defkind::Variable,      defkind::Constant};
// The type slots searched for the kind of a resolved name.
constexpr int kResolveSlots = 8;
// At most this many problems are listed in the box after a read.
constexpr size_t kMaxProblems = 20;

// A line "{name}" followed by blanks and "=": a configuration entry, the
// screen's file, a column, a line or a property.
bool IsValueLine(std::string_view trimmed) {
    if (trimmed.empty() || trimmed[0] != '{') return false;
    size_t close = trimmed.find('}');
    if (close == std::string_view::npos) return false;
    size_t i = close + 1;
    while (i < trimmed.size() && (trimmed[i] == ' ' || trimmed[i] == '\t')) ++i;
    return i < trimmed.size() && trimmed[i] == '=';
}

// The quoted value of a value line. A value may itself hold double quotes
// (nothing is escaped), so it runs to the quote before the line's comment
// ("\t//"), or to the line's last quote when it has no comment.
std::string LineValue(std::string_view line) {
    size_t open = line.find('"');
    if (open == std::string_view::npos) return "0";
    size_t close = line.rfind("\"\t//");
    if (close == std::string_view::npos || close <= open) close = line.rfind('"');
    if (close == std::string_view::npos || close <= open) return {};
    return std::string(line.substr(open + 1, close - open - 1));
}

// A column or line of the file: a whole decimal number within +-9999.
bool ParseCoordinate(const std::string& text, int& value) {
    std::string t = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size() || t.size() - i > 4) return false;
    int v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// A bar graph's length: a whole decimal number, bounded so that its caption
// stays a line of the display; 4 when the text is none.
constexpr int kMaxBarLength = 255;
int BarLength(const std::string& text) {
    int v = 0;
    if (!ParseCoordinate(text, v)) return 4;
    return v < 0 ? 0 : v > kMaxBarLength ? kMaxBarLength : v;
}

// The value a property is stored with.
std::string FileValue(const FCommand& field, const CMD_ATTRIB& p, DefineLookups& lookups) {
    const ATT_TYPE& v = p.Value;
    if (EqualNoCase(p.Name, "SOURCE") && v.FirstType() != defkind::String && v.Index != -1)
        return lookups.GetOperandName(v.Kind, v.Index, false);
    if (EqualNoCase(p.Name, "PIC")) return field.Caption;
    if (field.Has(kFieldCaptionIsSource) && EqualNoCase(p.Name, "SOURCE")) return field.Caption;
    if (v.FirstType() == defkind::Select) return v.SelectedValue();
    if (v.FirstType() == defkind::Range) return v.Text;
    if (v.Index == -1) return v.Text;
    return lookups.GetOperandName(v.Kind, v.Index, false);
}

// The folder of the project file with a separator in its own style; "" for a
// project never saved.
std::string ProjectFolderPrefix(const VeskProject& project) {
    std::string folder = platform::path::directory(project.FileName);
    if (folder.empty()) return {};
    bool windowsStyle = platform::path::hasDriveLetter(folder) || folder.find('\\') != std::string::npos;
    if (!platform::path::isSeparator(folder.back())) folder += windowsStyle ? '\\' : '/';
    return folder;
}

std::string PathKey(const std::string& name) { return platform::path::normalize(platform::path::toNative(name)); }

// A file the saving of a set may delete: the file of a screen entry of the
// project, in the project's folder, and not the file just written.
bool MayDeleteScreenFile(const std::string& name, const std::string& written, const VeskProject& project) {
    if (name.empty() || project.FileName.empty()) return false;
    const std::string key = PathKey(name);
    const std::string writtenKey = PathKey(written);
    if (key == writtenKey) return false;
    if (platform::path::directory(key) != platform::path::directory(PathKey(project.FileName))) return false;
    bool entry = false;
    for (int i = 0; i < project.EntryCount() && !entry; ++i)
        entry = project.KindAt(i).Has(kKindOneSet) && PathKey(project.GetFileName(i)) == key;
    if (!entry) return false;
    std::error_code ec;
    if (fs::equivalent(key, writtenKey, ec)) return false;
    return !fs::is_directory(key, ec);
}

class SetReader {
public:
    SetReader(ScreenWindow& window, const ScreenSetReading& how, const std::string& fileName)
        : window_(window), view_(window.View()), how_(how), folder_(platform::path::directoryWithSeparator(fileName)) {}

    // With `configurationOnly` the reading ends at the first screen block.
    void Read(const std::vector<std::string>& lines, bool configurationOnly = false) {
        if (!how_.keepConfiguration) {
            window_.ConfNames.clear();
            window_.ConfValues.clear();
            window_.ConfShown.clear();
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            view_.ProcessMessages();
            lineNo_ = static_cast<int>(i) + 1;
            const std::string& line = lines[i];
            const std::string trimmed = Trimmed(line);
            if (EqualNoCase(trimmed, "[BEGIN]")) continue;
            if (EqualNoCase(trimmed, "[END]")) {
                ended_ = true;
                break;
            }
            if (line.size() <= 4 || trimmed.empty()) continue;
            if (trimmed[0] == '[') {
                const std::string k = ScreenSetToken(trimmed, 0);
                if (configurationOnly && EqualNoCase(k, "SCREEN")) break;
                Mark(k, trimmed);
            } else {
                Content(trimmed);
            }
        }
        if (configurationOnly) return;
        if (!ended_) CutShort();
        if (lastRead_ && !lastRead_->IsType(kScreenFieldType)) {
            if (ScreenPage* active = window_.GetActiveScreenEditor()) active->SelectField(lastRead_);
        }
        for (ScreenPage* page : pages_) KeepOnDisplay(*page);
    }

    const std::vector<std::string>& Problems() const { return problems_; }

private:
    enum class Section { None, Configuration, ScreenHeader, Field };

    void Problem(const std::string& text, bool withLine = true) {
        if (problems_.size() < kMaxProblems)
            problems_.push_back(withLine ? text + " (line " + std::to_string(lineNo_) + ")" : text);
        else if (problems_.size() == kMaxProblems)
            problems_.push_back(kTextMoreProblems);
    }

    // Marks are only taken from lines that begin with "[": a value holding
    // brackets cannot open a section.
    void Mark(const std::string& k, const std::string& line) {
        if (EqualNoCase(k, "IHM")) {
            section_ = Section::Configuration;
        } else if (EqualNoCase(k, "SCREEN")) {
            NewScreen();
            section_ = Section::ScreenHeader;
            firstField_ = true;
        } else if (EqualNoCase(k, "FIELD")) {
            section_ = Section::Field;
            field_ = nullptr;
            awaitingType_ = !firstField_;
            if (!page_) Problem(kTextFieldOutsideScreen);
        } else if (EqualNoCase(k, "/IHM")) {
            section_ = Section::None;
            position_ = 0;
        } else if (EqualNoCase(k, "/FIELD")) {
            firstField_ = false;
            position_ = 0;
            section_ = Section::None;
            field_ = nullptr;
            awaitingType_ = false;
        } else if (!EqualNoCase(k, "/SCREEN")) {
            Problem(kTextUnknownBlock + line);
        }
    }

    void NewScreen() {
        ScreenPage* page = nullptr;
        if (how_.firstPage && !firstPageUsed_) {
            firstPageUsed_ = true;
            page = how_.firstPage;
            for (int n = 0; n < window_.ScreenCount(); ++n)
                if (window_.GetScreenEditor(n) == page) tab_ = n;
        } else {
            page = &window_.AddScreen("", "");
            tab_ = window_.ScreenCount() - 1;
            // Later pages take the first screen's display when it has one.
            const ScreenPage* first = window_.GetScreenEditor(0);
            const bool fromFirst = first && first != page && first->Columns > 0;
            const int applied = fromFirst ? window_.ApplyModel(*page, view_.PageWidth(), true)
                                          : window_.ApplyModelOffGrid(*page, view_.PageWidth());
            if (applied != kModelApplied && !modelReported_) {
                Problem(kTextModelNotSupported);
                modelReported_ = true;
            }
            window_.PlaceKeyboardImages(*page);
            if (firstScreen_) {
                // The first screen's own field was made before the set's
                // model was in force.
                FCommand& screen = page->ScreenField();
                screen.Attribs.clear();
                screen.BuildProperties(screen.TypeIndex);
            }
        }
        firstScreen_ = false;
        page_ = page;
        pages_.push_back(page);
        field_ = nullptr;
    }

    // The file ends without "[END]": it is said, and a field whose block it
    // ends in is left out (its place and properties may be missing; nothing
    // is made up for them).
    void CutShort() {
        Problem(kTextSetIncomplete);
        if (section_ != Section::Field || firstField_ || !field_ || !page_) return;
        auto& fields = page_->Fields();
        if (fields.empty() || fields.back().get() != field_) return;
        Problem(kTextFieldCutShort + field_->Type, false);
        if (lastRead_ == field_) lastRead_ = nullptr;
        if (page_->FieldSet.SelectedField == field_) {
            page_->FieldSet.SelectedField = nullptr;
            page_->FieldSet.SelectedIndex = -1;
        }
        fields.pop_back();
        field_ = nullptr;
        page_->RenumberNotices();
    }

    // A field whose column or line lies outside the display is moved onto it.
    void KeepOnDisplay(ScreenPage& page) {
        for (int i = 1; i < page.FieldCount(); ++i) {
            FCommand& f = *page.Fields()[static_cast<size_t>(i)];
            page.SizeField(f);
            if (page.Columns <= 0 || page.Lines <= 0) continue;
            if (f.Col >= 1 && f.Col <= page.Columns && f.Lin >= 1 && f.Lin <= page.Lines) continue;
            page.FitFieldToLCD(f);
            Problem(kTextFieldOutsideDisplay + f.Type + " \"" + f.Caption + "\" (screen " +
                        std::to_string(page.FieldSet.ScreenNumber + 1) + ")",
                    false);
        }
    }

    void Content(const std::string& trimmed) {
        const std::string n = ScreenSetToken(trimmed, 1);
        const std::string v = LineValue(trimmed);
        switch (section_) {
            case Section::Configuration:
                if (!IsValueLine(trimmed) || how_.keepConfiguration) return;
                window_.ConfNames.push_back(n);
                window_.ConfValues.push_back(v);
                window_.ConfShown.push_back(v);
                return;
            case Section::ScreenHeader:
                if (IsValueLine(trimmed) && EqualNoCase(n, "FILE") && page_) {
                    page_->FileName = v;
                    // The page the file was opened in keeps the file's name;
                    // the other screens are named in the folder the set was
                    // read from (the set may have moved with its project).
                    if (page_ == how_.firstPage) return;
                    const std::string name = platform::path::fileName(v);
                    window_.SetFileName(tab_, folder_.empty() ? v : folder_ + name);
                }
                return;
            case Section::Field:
                if (!page_) return;
                if (firstField_)
                    ScreenFieldLine(trimmed, n, v);
                else
                    FieldLine(trimmed, n, v);
                return;
            case Section::None:
                return;
        }
    }

    // A property line of the screen's own field.
    void ScreenFieldLine(const std::string& trimmed, const std::string& n, const std::string& v) {
        if (!IsValueLine(trimmed)) return;
        FCommand& screen = page_->ScreenField();
        lastRead_ = &screen;
        CMD_ATTRIB* p = NextProperty(screen, n);
        if (!p) return;
        if (p->Value.FirstType() == defkind::Select) p->Value.SelectOptionByValue(v);
        if (p->Value.FirstType() == defkind::Range || p->Value.Index == -1) p->Value.Text = v;
    }

    // The lines of a field: its type line first (which alone makes the
    // field), then its column, line and properties. Lines of a description
    // that runs over several lines are not value lines and are passed over.
    void FieldLine(const std::string& trimmed, const std::string& n, const std::string& v) {
        if (awaitingType_) {
            if (trimmed[0] != '{') return;
            awaitingType_ = false;
            if (IsValueLine(trimmed)) {
                Problem(kTextFieldTypeMissing);
            } else if (const ScreenFieldKind* kind = FindScreenFieldKind(n); !kind || !kind->MadeByEditor()) {
                Problem(kTextFieldTypeUnknown + n);
            } else {
                field_ = &page_->AddField(n);
                if (!field_->HasForm()) Problem(kTextFieldTypeWithoutForm + n);
                page_->FieldSet.SelectedField = field_;
                page_->FieldSet.SelectedIndex = page_->FieldCount() - 1;
                lastRead_ = field_;
            }
            return;
        }
        if (!field_ || !IsValueLine(trimmed)) return;
        int number = 0;
        if (EqualNoCase(n, "Col")) {
            if (ParseCoordinate(v, number))
                page_->PlaceAtColumn(*field_, number);
            else
                Problem(kTextColumnNotNumber + v);
            return;
        }
        if (EqualNoCase(n, "Lin")) {
            if (ParseCoordinate(v, number))
                page_->PlaceAtLine(*field_, number);
            else
                Problem(kTextLineNotNumber + v);
            return;
        }
        CMD_ATTRIB* p = NextProperty(*field_, n);
        if (!p) return;
        FCommand& f = *field_;
        ATT_TYPE& value = p->Value;
        const bool source = EqualNoCase(p->Name, "SOURCE");
        if ((f.Has(kFieldCaptionIsSource) && source) || EqualNoCase(p->Name, "PIC")) {
            f.Caption = v;
        } else if (value.FirstType() == defkind::Select) {
            value.SelectOptionByValue(v);
        } else if (value.FirstType() == defkind::String && !f.Has(kFieldOwnCaption)) {
            f.Caption = v;
            value.Text = v;
        } else if (f.Has(kFieldBarCaption) && EqualNoCase(p->Name, "LENGHT")) {
            f.Caption.assign(static_cast<size_t>(BarLength(v)), '*');
            value.Text = v;
        } else if (value.Index == -1) {
            if (!defines_) defines_.emplace(window_.Lookups());
            ResolveValueName(*p, v, *defines_);
        }
        if (f.Has(kFieldNumberedCaption) && source) f.Caption = "STR" + std::to_string(notice_++);
    }

    // The property at the current position, which advances; null when there
    // is none or it bears another name.
    CMD_ATTRIB* NextProperty(FCommand& field, const std::string& n) {
        int at = position_++;
        if (at < 0 || at >= static_cast<int>(field.Attribs.size())) return nullptr;
        CMD_ATTRIB& p = field.Attribs[static_cast<size_t>(at)];
        return EqualNoCase(p.Name, n) ? &p : nullptr;
    }

    ScreenWindow& window_;
    ScreenWindowView& view_;
    ScreenSetReading how_;
    std::string folder_;  // of the file read, with its separator
    bool firstPageUsed_ = false;
    std::vector<ScreenPage*> pages_;  // the pages the blocks filled
    std::optional<DefineNameIndex> defines_;
    Section section_ = Section::None;
    bool firstField_ = false;
    bool firstScreen_ = true;
    bool ended_ = false;  // "[END]" was read
    bool awaitingType_ = false;
    bool modelReported_ = false;
    int position_ = 0;
    int notice_ = 1;
    int lineNo_ = 0;
    int tab_ = -1;
    ScreenPage* page_ = nullptr;
    FCommand* field_ = nullptr;     // the field of the block being read
    FCommand* lastRead_ = nullptr;  // the field whose lines were read last
    std::vector<std::string> problems_;
};

}  // namespace

std::string ScreenSetToken(std::string_view line, int which) {
    char open = '[', close = '_';
    if (which == 1) {
        open = '{';
        close = '}';
    } else if (which == 2) {
        open = close = '"';
    }
    size_t start = line.find(open);
    if (start == std::string_view::npos) return "0";
    size_t end = line.find(close, start + 1);
    if (end == std::string_view::npos) return {};
    return std::string(line.substr(start + 1, end - start - 1));
}

DefineNameIndex::DefineNameIndex(DefineLookups& lookups) {
    for (DefKind kind : kNamedKinds) {
        DefineTable* table = nullptr;
        int count = 0;
        std::string prefix;
        if (!lookups.GetDefineTable(kind, 0, table, count, prefix)) continue;
        for (int i = 1; i <= count; ++i) {
            std::string name = lookups.GetOperandName(kind, i, false);
            if (name.empty() || name[0] == '?') continue;
            byName_.emplace(UpperCase1252(name), OperandRef{kind, i});
        }
    }
}

std::optional<OperandRef> DefineNameIndex::Find(const std::string& name) const {
    auto it = byName_.find(UpperCase1252(name));
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

void ResolveValueName(CMD_ATTRIB& property, const std::string& text, const DefineNameIndex& defines) {
    ATT_TYPE& v = property.Value;
    v.Text = text;
    std::optional<OperandRef> ref = defines.Find(text);
    if (!ref) return;
    v.Kind = ref->kind;
    v.Index = ref->index;
    for (int slot = 0; slot < kResolveSlots; ++slot) {
        if (v.Types[static_cast<size_t>(slot)] == ref->kind) {
            v.TypeSlot = slot;
            break;
        }
    }
}

int ScreenEntryCount(const VeskProject& project) {
    int n = 0;
    for (int i = 0; i < project.EntryCount(); ++i)
        if (project.KindAt(i).Has(kKindOneSet)) ++n;
    return n;
}

bool WriteScreenSet(const ScreenWindow& window, const VeskProject& project, std::vector<std::string>& lines,
                    std::string& error) {
    const int entries = ScreenEntryCount(project);
    const int screens = entries > 0 ? entries : window.ScreenCount();
    if (screens != window.ScreenCount()) {
        error = kTextSetNotSaved + std::to_string(screens) + kTextSetNotSavedMiddle +
                std::to_string(window.ScreenCount()) + kTextSetNotSavedEnd;
        return false;
    }
    DefineLookups& lookups = window.Lookups();
    const std::string folder = ProjectFolderPrefix(project);
    lines.push_back("[BEGIN]");
    lines.push_back("\t[IHM_CONF]");
    for (size_t i = 0; i < window.ConfNames.size(); ++i) {
        const std::string value = i < window.ConfValues.size() ? window.ConfValues[i] : std::string();
        lines.push_back("\t\t{" + window.ConfNames[i] + "} = \"" + value + "\"");
    }
    lines.push_back("\t[/IHM_CONF]");
    for (int n = 0; n < screens; ++n) {
        const ScreenTab& tab = *window.Tab(n);
        const std::string sn = std::to_string(n);
        lines.push_back("\t[SCREEN_" + sn + "]");
        // Without a project folder the screen's own path stands there.
        const std::string path = !folder.empty() || tab.Name.empty() ? folder + tab.Caption : tab.Name;
        lines.push_back("\t\t{FILE} = \"" + Trimmed(path) + "\"");
        const auto& fields = tab.Page->Fields();
        for (size_t k = 0; k < fields.size(); ++k) {
            const FCommand& f = *fields[k];
            const std::string sk = std::to_string(k);
            lines.push_back("\t\t[FIELD_" + sk + "]");
            if (k >= 1) {
                lines.push_back("\t\t\t{" + f.Type + "}\t//" + f.Description);
                lines.push_back("\t\t\t{Col} =\"" + std::to_string(f.Col) + "\" \t//Coluna;");
                lines.push_back("\t\t\t{Lin} =\"" + std::to_string(f.Lin) + "\"\t//Linha;");
            }
            for (const CMD_ATTRIB& p : f.Attribs)
                lines.push_back("\t\t\t{" + p.Name + "} = \"" + FileValue(f, p, lookups) + "\"\t//" + p.Caption + ";");
            lines.push_back("\t\t[/FIELD_" + sk + "]");
        }
        lines.push_back("\t[/SCREEN_" + sn + "]");
    }
    lines.push_back("[END]");
    return true;
}

bool SaveScreenSet(ScreenWindow& window, const VeskProject& project, const std::string& fileName) {
    ScreenWindowView& view = window.View();
    view.ShowUnmodified();
    std::vector<std::string> lines;
    std::string error;
    if (!WriteScreenSet(window, project, lines, error)) {
        view.Messages().Show(error, kCaptionError, DialogIcon::Error);
        return false;
    }
    if (!WriteDocumentFile(fileName, platform::text::joinLinesCrLf(lines), error)) {
        view.Messages().Show(WithReason(kTextErrorSavingToFile + fileName, error), kCaptionError, DialogIcon::Error);
        return false;
    }
    for (int n = 1; n < window.ScreenCount(); ++n) {
        const std::string name = window.GetFileName(n);
        if (!MayDeleteScreenFile(name, fileName, project)) continue;
        std::error_code ec;
        fs::remove(PathKey(name), ec);  // a file that cannot be deleted stays
    }
    return true;
}

ScreenSetShape InspectScreenSet(const std::string& fileName) {
    std::string bytes, error;
    if (!platform::text::readFile(platform::path::toNative(fileName), bytes, error)) return ScreenSetShape::Unreadable;
    bool text = false;
    for (const std::string& line : platform::text::splitLines(bytes)) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty()) continue;
        text = true;
        if (trimmed[0] == '[' && EqualNoCase(ScreenSetToken(trimmed, 0), "SCREEN")) return ScreenSetShape::Screens;
    }
    return text ? ScreenSetShape::NoScreen : ScreenSetShape::Empty;
}

int ReadScreenSet(ScreenWindow& window, const std::string& fileName, const ScreenSetReading& how) {
    std::string bytes, error;
    if (!platform::text::readFile(platform::path::toNative(fileName), bytes, error)) return 0;
    std::vector<std::string> lines = platform::text::splitLines(bytes);
    // A file of blank lines is a new screen's, as an empty one is.
    bool blank = true;
    for (const std::string& line : lines) blank = blank && Trimmed(line).empty();
    if (blank) return 0;
    SetReader reader(window, how, fileName);
    reader.Read(lines);
    ScreenWindowView& view = window.View();
    view.Refresh();
    if (!reader.Problems().empty()) {
        std::string text = kTextErrorLoading + platform::path::fileName(fileName) + ".";
        for (const std::string& p : reader.Problems()) text += "\n" + p;
        view.Messages().Show(text, kCaptionLoadError, DialogIcon::Error);
    }
    view.ProcessMessages();
    return static_cast<int>(reader.Problems().size());
}

bool LoadScreenSet(ScreenWindow& window, const std::string& fileName) {
    ReadScreenSet(window, fileName, {});
    return true;
}

bool ReadScreenSetConfiguration(ScreenWindow& window, const std::string& fileName) {
    std::string bytes, error;
    if (!platform::text::readFile(platform::path::toNative(fileName), bytes, error)) return false;
    SetReader reader(window, {}, fileName);
    reader.Read(platform::text::splitLines(bytes), true);
    return true;
}

void CheckScreens(ScreenWindow& window, const VeskProject& project) {
    std::vector<std::string> entries;
    for (int i = 0; i < project.EntryCount(); ++i)
        if (project.KindAt(i).Has(kKindOneSet))
            entries.push_back(platform::path::fileName(project.GetFileName(i)));
    if (entries.empty()) return;
    for (int t = 0; t < window.ScreenCount();) {
        const std::string caption = Trimmed(window.Tab(t)->Caption);
        bool named = false;
        for (const std::string& e : entries) named = named || EqualNoCase(e, caption);
        if (named) {
            ++t;
            continue;
        }
        window.RemoveScreen(t);
        window.View().Messages().Show(kTextInconsistentScreen + caption + kTextRemovedSuffix, kCaptionScreenRemoved,
                                      DialogIcon::Information);
        t = 0;
    }
}

}  // namespace qelmo
