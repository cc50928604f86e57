#include "platform/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"

namespace platform::settings {
namespace {

constexpr const char* kValuesFile = "values.reg";

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::vector<std::string> splitKeyPath(std::string_view p) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : p) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

bool validComponent(const std::string& c) { return c != "." && c != ".." && c != kValuesFile; }

// Percent-encodes what would break the one-line form.
std::string encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == '%' || c == '=' || c == 0x7F) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

bool decode(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            if (i + 2 >= s.size()) return false;
            int h = text::hexDigitValue(s[i + 1]), l = text::hexDigitValue(s[i + 2]);
            if (h < 0 || l < 0) return false;
            out.push_back(static_cast<char>(h * 16 + l));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return true;
}

bool parseInt32(std::string_view s, int32_t& v) {
    if (s.empty() || s.size() > 12) return false;
    std::string t(s);
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || n < INT32_MIN || n > INT32_MAX) return false;
    v = static_cast<int32_t>(n);
    return true;
}

// Finds or (when `make`) creates one component below `dir`, matching without regard to case.
std::optional<std::string> descend(const std::string& dir, const std::string& part, bool make, std::string* error) {
    if (auto found = path::findNoCase(dir, part); found && path::isDirectory(*found)) return found;
    if (!make) {
        setError(error, "the key '" + part + "' does not exist");
        return std::nullopt;
    }
    std::string next = path::join(dir, part);
    if (::mkdir(next.c_str(), 0755) != 0 && errno != EEXIST) {
        setError(error, "cannot create the key '" + part + "': " + std::strerror(errno));
        return std::nullopt;
    }
    if (!path::isDirectory(next)) {
        setError(error, "cannot create the key '" + part + "'");
        return std::nullopt;
    }
    return next;
}

std::optional<std::string> keyDirectory(Root root, std::string_view p, bool make, std::string* error) {
    auto parts = splitKeyPath(p);
    if (parts.empty() || !path::equalNoCase(parts[0], "Software")) {
        setError(error, "the key '" + std::string(p) + "' does not exist");
        return std::nullopt;
    }
    std::string dir = rootDirectory(root);
    if (make) {
        std::string err;
        if (!path::makeDirectories(dir, err)) {
            setError(error, err);
            return std::nullopt;
        }
    } else if (!path::isDirectory(dir)) {
        setError(error, "the key '" + std::string(p) + "' does not exist");
        return std::nullopt;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!validComponent(parts[i])) {
            setError(error, "invalid key name '" + parts[i] + "'");
            return std::nullopt;
        }
        auto next = descend(dir, parts[i], make, error);
        if (!next) return std::nullopt;
        dir = *next;
    }
    return dir;
}

}  // namespace

std::string rootDirectory(Root root) {
    if (const char* moved = std::getenv("QELMO_CONFIG_DIR"); moved && *moved)
        return path::join(moved, root == Root::CurrentUser ? "user" : "machine");
    if (root == Root::LocalMachine) return path::join(path::programDir(), "config");
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return path::join(home && *home ? home : "/tmp", ".config");
}

std::optional<Key> Key::open(Root root, std::string_view p, std::string* error) {
    auto dir = keyDirectory(root, p, false, error);
    if (!dir) return std::nullopt;
    Key key(*dir);
    std::vector<Value> values;
    if (!key.load(values, error)) return std::nullopt;
    return key;
}

std::optional<Key> Key::create(Root root, std::string_view p, std::string* error) {
    auto dir = keyDirectory(root, p, true, error);
    if (!dir) return std::nullopt;
    Key key(*dir);
    std::vector<Value> values;
    if (!key.load(values, error)) return std::nullopt;
    return key;
}

std::optional<Key> Key::openSubKey(std::string_view name, std::string* error) const {
    std::string dir = dir_;
    for (const auto& part : splitKeyPath(name)) {
        if (!validComponent(part)) {
            setError(error, "invalid key name '" + part + "'");
            return std::nullopt;
        }
        auto next = descend(dir, part, false, error);
        if (!next) return std::nullopt;
        dir = *next;
    }
    Key key(dir);
    std::vector<Value> values;
    if (!key.load(values, error)) return std::nullopt;
    return key;
}

std::optional<Key> Key::createSubKey(std::string_view name, std::string* error) const {
    std::string dir = dir_;
    for (const auto& part : splitKeyPath(name)) {
        if (!validComponent(part)) {
            setError(error, "invalid key name '" + part + "'");
            return std::nullopt;
        }
        auto next = descend(dir, part, true, error);
        if (!next) return std::nullopt;
        dir = *next;
    }
    return Key(dir);
}

bool Key::load(std::vector<Value>& values, std::string* error) const {
    values.clear();
    std::string file = path::join(dir_, kValuesFile);
    if (!path::exists(file)) return true;
    std::string bytes, err;
    if (!text::readFile(file, bytes, err)) {
        setError(error, err);
        return false;
    }
    // A line that does not parse is skipped: its value reads as missing.
    for (const auto& line : text::splitLines(bytes)) {
        size_t sp = line.find(' ');
        size_t eq = line.find('=');
        if (sp == std::string::npos || eq == std::string::npos || eq < sp) continue;
        std::string type = line.substr(0, sp);
        Value v;
        std::string data;
        if (!decode(std::string_view(line).substr(sp + 1, eq - sp - 1), v.name) || v.name.empty()) continue;
        if (!decode(std::string_view(line).substr(eq + 1), data)) continue;
        if (type == "dword") {
            int32_t n;
            if (!parseInt32(data, n)) continue;
            v.type = ValueType::Integer;
        } else if (type == "sz") {
            v.type = ValueType::Text;
        } else if (type == "hex") {
            v.type = ValueType::Binary;
        } else {
            continue;
        }
        v.data = std::move(data);
        bool replaced = false;
        for (auto& old : values) {
            if (path::equalNoCase(old.name, v.name)) {
                old = v;
                replaced = true;
            }
        }
        if (!replaced) values.push_back(std::move(v));
    }
    return true;
}

bool Key::store(const std::vector<Value>& values, std::string* error) const {
    std::string out;
    for (const auto& v : values) {
        const char* type = v.type == ValueType::Integer ? "dword" : v.type == ValueType::Text ? "sz" : "hex";
        out += type;
        out += ' ';
        out += encode(v.name);
        out += '=';
        out += encode(v.data);
        out += '\n';
    }
    std::string err;
    if (!path::isDirectory(dir_)) {
        setError(error, "the key '" + dir_ + "' no longer exists");
        return false;
    }
    if (!text::writeFileAtomic(path::join(dir_, kValuesFile), out, err)) {
        setError(error, err);
        return false;
    }
    return true;
}

const Key::Value* Key::find(const std::vector<Value>& values, std::string_view name) const {
    for (const auto& v : values)
        if (path::equalNoCase(v.name, name)) return &v;
    return nullptr;
}

bool Key::readInt(std::string_view name, int32_t& value) const {
    std::vector<Value> values;
    if (!load(values, nullptr)) return false;
    const Value* v = find(values, name);
    if (!v || v->type != ValueType::Integer) return false;
    return parseInt32(v->data, value);
}

bool Key::readText(std::string_view name, std::string& value) const {
    std::vector<Value> values;
    if (!load(values, nullptr)) return false;
    const Value* v = find(values, name);
    if (!v || v->type != ValueType::Text) return false;
    value = v->data;
    return true;
}

bool Key::readBinary(std::string_view name, std::string& value) const {
    std::vector<Value> values;
    if (!load(values, nullptr)) return false;
    const Value* v = find(values, name);
    if (!v || v->type != ValueType::Binary) return false;
    value = v->data;
    return true;
}

ValueType Key::typeOf(std::string_view name) const {
    std::vector<Value> values;
    if (!load(values, nullptr)) return ValueType::None;
    const Value* v = find(values, name);
    return v ? v->type : ValueType::None;
}

std::vector<std::string> Key::valueNames() const {
    std::vector<Value> values;
    std::vector<std::string> names;
    if (load(values, nullptr))
        for (const auto& v : values) names.push_back(v.name);
    return names;
}

std::vector<std::string> Key::subKeyNames() const {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir_.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || n == kValuesFile) continue;
        if (path::isDirectory(path::join(dir_, n))) names.push_back(n);
    }
    ::closedir(d);
    return names;
}

bool Key::write(std::string_view name, ValueType type, std::string data, std::string* error) {
    if (name.empty()) {
        setError(error, "a value needs a name");
        return false;
    }
    std::vector<Value> values;
    if (!load(values, error)) return false;
    bool found = false;
    for (auto& v : values) {
        if (path::equalNoCase(v.name, name)) {
            v.type = type;
            v.data = data;
            found = true;
        }
    }
    if (!found) values.push_back(Value{std::string(name), type, std::move(data)});
    return store(values, error);
}

bool Key::writeInt(std::string_view name, int32_t value, std::string* error) {
    return write(name, ValueType::Integer, std::to_string(value), error);
}

bool Key::writeText(std::string_view name, std::string_view value, std::string* error) {
    return write(name, ValueType::Text, std::string(value), error);
}

bool Key::writeBinary(std::string_view name, std::string_view value, std::string* error) {
    return write(name, ValueType::Binary, std::string(value), error);
}

bool Key::deleteValue(std::string_view name, std::string* error) {
    std::vector<Value> values;
    if (!load(values, error)) return false;
    size_t before = values.size();
    std::erase_if(values, [&](const Value& v) { return path::equalNoCase(v.name, name); });
    if (values.size() == before) {
        setError(error, "the value '" + std::string(name) + "' does not exist");
        return false;
    }
    return store(values, error);
}

namespace {
bool removeTree(const std::string& dir, std::string* error) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        setError(error, "cannot delete '" + dir + "': " + std::strerror(errno));
        return false;
    }
    bool ok = true;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string full = path::join(dir, n);
        struct stat st{};
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            ok = removeTree(full, error) && ok;
        else if (::unlink(full.c_str()) != 0)
            ok = false;
    }
    ::closedir(d);
    if (::rmdir(dir.c_str()) != 0) ok = false;
    if (!ok) setError(error, "cannot delete '" + dir + "'");
    return ok;
}
}  // namespace

bool deleteKey(Root root, std::string_view p, std::string* error) {
    auto parts = splitKeyPath(p);
    if (parts.size() < 2) {
        setError(error, "cannot delete the root key");
        return false;
    }
    auto dir = keyDirectory(root, p, false, error);
    if (!dir) return false;
    return removeTree(*dir, error);
}

}  // namespace platform::settings
