/*
 * Turns definitions into table entries and follows names that stand for other names. The text form
 * of AddDirective splits and types an entry, then hands it to the typed form, which appends it and
 * at once walks its chain with ResolveDirective. The table is a plain vector searched from the
 * front by exact comparison, so with duplicates the first entry of a name answers. Names are
 * stored in capitals, and lookup and removal expect them that way.
 */
#include "qvladder/directives.h"

#include <algorithm>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"

namespace qvladder {

namespace {

bool IsNameStart(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; }
bool IsNameChar(char ch) { return IsNameStart(ch) || (ch >= '0' && ch <= '9'); }

const DirectiveEntry* Find(const DirectiveTable& t, std::string_view name) {
    for (const DirectiveEntry& e : t.entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

// The limit of 6 characters leaves at most four hexadecimal digits: "0x1F" gives "31" and "0xFFFF"
// gives "65535". Decimal text comes back unchanged, leading zeros included. A bare "0X" fails the
// decimal check and gives an empty result.
std::string NumberText(std::string_view text) {
    if (text.empty() || text.size() > 6) return {};
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'x')) {
        unsigned long value = 0;
        for (char ch : text.substr(2)) {
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else
                return {};
            value = value * 16 + static_cast<unsigned long>(digit);
        }
        return std::to_string(value);
    }
    for (char ch : text)
        if (ch < '0' || ch > '9') return {};
    return std::string(text);
}

void AddDirective(Compiler& c, std::string_view name, DirectiveForm form, std::string_view value) {
    std::string upperName = Upper(name);
    if (form == DirectiveForm::Name && Upper(value) == upperName)
        ReportFatalAtNextLine(c, kMsgSyntax, "invalid redefinition of '" + upperName + "' to itself");
    // No search for an existing entry is made here; a second definition lands behind the first and
    // is found once the first is removed.
    c.directives.entries.push_back(DirectiveEntry{upperName, form, std::string(value)});
    if (form != DirectiveForm::Name) return;
    // Checks the chain now, so that a loop is found where it is made, and
    // keeps a value that is already known instead of the name leading to it.
    DirectiveValue v = ResolveDirective(c, upperName);
    // With B=5 in the table, A=B is stored as the constant 5, and removing B later leaves A alone.
    // With B undefined or valueless, A stays a Name entry, so a B defined later is still followed.
    if (!v.valueless && v.form != DirectiveForm::Name) {
        for (DirectiveEntry& e : c.directives.entries) {
            if (e.name == upperName) {
                e.form = v.form;
                e.value = v.value;
                break;
            }
        }
    }
}

void AddDirective(Compiler& c, std::string_view entryText) {
    std::string_view text = entryText;
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    size_t eq = text.find('=');
    std::string_view name = text.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
    if (value.empty()) {
        AddDirective(c, name, DirectiveForm::None, {});
        return;
    }
    auto first = static_cast<unsigned char>(value.front());
    // The bytes are compared as unsigned char because a signed char would make codes above 0x7F
    // negative. The size test keeps a lone code byte from serving as its own closing mark.
    if ((first == 0xA7 || first == 0xC7 || first == 0xCD) && value.size() >= 2 &&
        static_cast<unsigned char>(value.back()) == first) {
        AddDirective(c, name, static_cast<DirectiveForm>(first), value.substr(1, value.size() - 2));
        return;
    }
    std::string number = NumberText(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        AddDirective(c, name, DirectiveForm::String, value.substr(1, value.size() - 2));
    } else if (!number.empty()) {
        AddDirective(c, name, DirectiveForm::Constant, number);
    } else if (IsNameStart(value.front()) && std::all_of(value.begin(), value.end(), IsNameChar)) {
        // Capitals are needed because Find compares this value exactly with the stored names.
        AddDirective(c, name, DirectiveForm::Name, Upper(value));
    } else {
        AddDirective(c, name, DirectiveForm::String, value);
    }
}

bool RemoveDirective(Compiler& c, std::string_view name) {
    auto& entries = c.directives.entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->name == name) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

bool IsDirectiveDefined(const Compiler& c, std::string_view name) { return Find(c.directives, name) != nullptr; }

DirectiveValue ResolveDirective(Compiler& c, std::string_view name) {
    DirectiveValue result;
    const DirectiveEntry* e = Find(c.directives, name);
    if (!e) return result;
    result.defined = true;
    // Holds the names passed so far, the starting one included. After A=B and B=C, adding C=A
    // walks C, A, B and meets C again, which is fatal; without this list the loop would not end.
    std::vector<std::string> followed{std::string(name)};
    while (true) {
        if (e->form == DirectiveForm::None) {
            result.valueless = true;
            result.form = DirectiveForm::Name;
            result.value = e->name;
            return result;
        }
        if (e->form != DirectiveForm::Name) {
            result.form = e->form;
            result.value = e->value;
            return result;
        }
        const std::string next = e->value;
        if (std::find(followed.begin(), followed.end(), next) != followed.end())
            ReportFatalAtNextLine(c, kMsgSyntax, "'" + next + "' redefined to itself own");
        const DirectiveEntry* n = Find(c.directives, next);
        // A name that is not in the table ends the chain normally and is itself the value.
        if (!n) {
            result.form = DirectiveForm::Name;
            result.value = next;
            return result;
        }
        followed.push_back(next);
        e = n;
    }
}

}  // namespace qvladder
