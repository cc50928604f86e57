/*
 * Keeps a registry-like tree in which each key is a directory and its values are lines of one text
 * file in it. keyDirectory turns a root and a path into a directory, and a Key then works there:
 * load refreshes the cache when the file's identity has changed, find searches it, and write and
 * deleteValue change it and call store, which rewrites the whole file. Between beginBatch and
 * commit the changes stay in the cache. checkStore and setStoreAside handle the file without a
 * Key, and deleteKey removes a directory with all below it.
 */
#include "platform/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/path.h"
#include "platform/text.h"

namespace platform::settings {
namespace {

constexpr const char* kValuesFile = "values.reg";

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Both separators count, and empty parts are dropped, so "/A//B\" gives "A" and "B". An empty path
// gives no parts.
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

// A key name becomes a directory name: "." and ".." would lead out of the key's own place in the
// tree, and kValuesFile would clash with the file that holds the values.
bool validComponent(const std::string& c) { return c != "." && c != ".." && c != kValuesFile; }

// Percent-encodes what would break the one-line form.
std::string encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        // '=' is coded so that the first one in a line ends the name, '%' so that decode can tell
        // an escape, and control characters so that a line break cannot split the line: "a=b"
        // becomes "a%3Db". The unsigned copy matters, since a byte from 0x80 up could otherwise be
        // negative and pass for a control character. Spaces stay, as only the first one in a line
        // separates.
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

// Undoes encode and fails on an escape that is cut short or not hexadecimal: for "%4", i + 2 is 2,
// which is not below the size. On failure `out` may hold the part decoded so far.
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

// Accepts decimal text that fits 32 bits and leaves `v` alone otherwise. The longest plain form,
// "-2147483648", has 11 characters, so the limit of 12 turns nothing valid away. errno is cleared
// first because strtoll sets it only on error, and the check of `*end` refuses trailing
// characters, as in "12x".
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
    // EEXIST is not an error yet: another process may have made the directory since the search.
    // The check below then tells a directory from something else of that name.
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

// The first part must be "Software", in any case of letters, and has no directory of its own: it
// stands for the root directory. "Software\A\B" therefore ends at A/B below the root, and
// "Software" alone at the root itself. With `make` the missing directories are created on the way,
// and those already made stay if a later part fails.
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

// Names ignore case (ASCII letters, as the registry's do for these names).
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

namespace detail {
// What tells that a values file changed: a write replaces the file (a new
// inode), and a change made in place moves its time or size.
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t dev = 0;
    ino_t ino = 0;
    uint64_t size = 0;
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;
    // Compares every field. Two missing files are equal, so a key without a values file stays
    // cached until one appears.
    bool operator==(const FileIdentity&) const = default;
};
}  // namespace detail

namespace {
using detail::FileIdentity;

FileIdentity identityOf(const std::string& file) {
    // stat follows symbolic links, so this is the identity of the target. For a missing file the
    // fields keep their zero defaults.
    FileIdentity id;
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Something that is not a file where the values file goes: it exists
        // but cannot be read.
        id.exists = ::stat(file.c_str(), &st) == 0;
        return id;
    }
    id.exists = true;
    id.regular = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = static_cast<uint64_t>(st.st_size);
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    return id;
}

bool readValuesFile(const std::string& file, const FileIdentity& id, std::string& bytes, std::string* error) {
    // The size from stat is checked first, so that an oversized file is not read at all. The check
    // after reading catches a file that grew in between.
    if (id.size > kMaxValuesFileBytes) {
        setError(error, "the settings file '" + file + "' is too large to be read (" + std::to_string(id.size) +
                            " bytes; at most " + std::to_string(kMaxValuesFileBytes) + ")");
        return false;
    }
    std::string err;
    if (!text::readFile(file, bytes, err)) {
        setError(error, err);
        return false;
    }
    if (bytes.size() > kMaxValuesFileBytes) {
        setError(error, "the settings file '" + file + "' is too large to be read");
        return false;
    }
    return true;
}

// One pass over the file: a line that does not hold a value is skipped (its
// value reads as missing) and counted; a later line of the same name
// replaces an earlier one. Without `values` the lines are only checked.
void parseValues(std::string_view bytes, std::vector<Key::Value>* values,
                 std::unordered_map<std::string, size_t>* index, int* damaged) {
    auto bad = [&] {
        if (damaged) ++*damaged;
    };
    // `index` is used whenever `values` is given, so a caller passes both or neither.
    const std::vector<std::string> lines = text::splitLines(bytes);
    if (values) {
        values->reserve(values->size() + lines.size());
        index->reserve(lines.size());
    }
    for (const auto& line : lines) {
        if (line.empty()) continue;
        size_t sp = line.find(' ');
        size_t eq = line.find('=');
        // In "sz My name=text" the first space ends the type and the first '=' ends the name, so
        // later spaces belong to the name. An '=' before the first space leaves no room for a
        // type. The length limit allows for encoding, which can turn one byte into three.
        if (sp == std::string::npos || eq == std::string::npos || eq < sp || line.size() > 3 * kMaxValueBytes + 16) {
            bad();
            continue;
        }
        std::string type = line.substr(0, sp);
        Key::Value v;
        std::string data;
        // The name may not be empty, but the data may. The size limit is applied again here to the
        // decoded data.
        if (!decode(std::string_view(line).substr(sp + 1, eq - sp - 1), v.name) || v.name.empty() ||
            !decode(std::string_view(line).substr(eq + 1), data) || data.size() > kMaxValueBytes) {
            bad();
            continue;
        }
        // The number is only checked here. The value keeps its decimal text, and readInt parses it
        // again.
        if (type == "dword") {
            int32_t n;
            if (!parseInt32(data, n)) {
                bad();
                continue;
            }
            v.type = ValueType::Integer;
        } else if (type == "sz") {
            v.type = ValueType::Text;
        } else if (type == "hex") {
            v.type = ValueType::Binary;
        } else {
            bad();
            continue;
        }
        // Comes after all the checks, so damaged lines are counted the same way whether or not
        // values are collected.
        if (!values) continue;
        v.data = std::move(data);
        // emplace changes nothing when the folded name is known. After "dword Size=1" a line
        // "dword size=2" takes over the same position, spelling included, so the other positions
        // in the index stay right.
        auto [it, added] = index->emplace(folded(v.name), values->size());
        if (added)
            values->push_back(std::move(v));
        else
            (*values)[it->second] = std::move(v);
    }
}

}  // namespace

// QELMO_CONFIG_DIR, when set and not empty, moves both roots and comes before the rest. Otherwise
// the machine root lies beside the program, and the user root is XDG_CONFIG_HOME if that is an
// absolute path, or else .config in HOME. Without HOME it falls under /tmp.
std::string rootDirectory(Root root) {
    if (const char* moved = std::getenv("QELMO_CONFIG_DIR"); moved && *moved)
        return path::join(moved, root == Root::CurrentUser ? "user" : "machine");
    if (root == Root::LocalMachine) return path::join(path::programDir(), "config");
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return path::join(home && *home ? home : "/tmp", ".config");
}

// The values of one key as last read or written, with an index by name
// (names ignore case), and the identity of the file they came from.
struct Key::Cache {
    std::vector<Value> values;
    std::unordered_map<std::string, size_t> index;  // folded name -> position in values
    // False makes the next load read the file again, whatever its identity.
    bool valid = false;
    FileIdentity file;
    // While set, write and deleteValue change only the cache and mark it dirty, and load does not
    // replace valid values.
    bool batch = false;
    bool dirty = false;

    // Needed after an erase, which moves the later values down: with the first of three removed,
    // the old positions 1 and 2 become 0 and 1.
    void reindex() {
        index.clear();
        for (size_t i = 0; i < values.size(); ++i) index[folded(values[i].name)] = i;
    }
};

// The cache sits behind a pointer, so that const methods such as load can refill it.
Key::Key(std::string dir) : dir_(std::move(dir)), cache_(std::make_shared<Cache>()) {}

std::optional<std::string> keyDirectoryOf(Root root, std::string_view p) {
    return keyDirectory(root, p, false, nullptr);
}

// Loads at once, so a values file that cannot be read fails the open rather than a later call. A
// missing file is no failure: the key then has no values.
std::optional<Key> Key::open(Root root, std::string_view p, std::string* error) {
    auto dir = keyDirectory(root, p, false, error);
    if (!dir) return std::nullopt;
    Key key(*dir);
    if (!key.load(error)) return std::nullopt;
    return key;
}

std::optional<Key> Key::create(Root root, std::string_view p, std::string* error) {
    auto dir = keyDirectory(root, p, true, error);
    if (!dir) return std::nullopt;
    Key key(*dir);
    if (!key.load(error)) return std::nullopt;
    return key;
}

// The name is taken relative to this key, without the "Software" part. An empty name gives a
// second Key on the same directory with a cache of its own.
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
    if (!key.load(error)) return std::nullopt;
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
    // Not loaded here: trouble with an existing values file shows at the first use of the key.
    return Key(dir);
}

// Brings the cache up to date before each read or change. It costs one stat while the file is
// unchanged, and a full parse otherwise. False means the file exists but could not be read; the
// cache is then empty and not valid.
bool Key::load(std::string* error) const {
    Cache& c = *cache_;
    // Unsaved writes of a batch are the key's values until the commit.
    if (c.batch && c.valid) return true;
    const std::string file = path::join(dir_, kValuesFile);
    // Taken before the file is read. If the file is replaced meanwhile, the older identity is kept
    // with the newer values, and the next load sees the difference and reads again.
    const FileIdentity now = identityOf(file);
    if (c.valid && now == c.file) return true;
    c.valid = false;
    c.values.clear();
    c.index.clear();
    if (now.exists) {
        std::string bytes;
        if (!readValuesFile(file, now, bytes, error)) return false;
        parseValues(bytes, &c.values, &c.index, nullptr);
    }
    c.file = now;
    c.valid = true;
    return true;
}

// Writes all cached values in their order, one line each. Integer data is already decimal text,
// and "hex" data is percent-encoded like the rest, not written as hex digits. On failure the cache
// stays invalid, so a change that did not reach the file is not read back as if it had.
bool Key::store(std::string* error) const {
    Cache& c = *cache_;
    std::string out;
    for (const auto& v : c.values) {
        const char* type = v.type == ValueType::Integer ? "dword" : v.type == ValueType::Text ? "sz" : "hex";
        out += type;
        out += ' ';
        out += encode(v.name);
        out += '=';
        out += encode(v.data);
        out += '\n';
    }
    const std::string file = path::join(dir_, kValuesFile);
    c.valid = false;  // read again from the file, whatever happens here
    if (out.size() > kMaxValuesFileBytes) {
        setError(error, "the settings in '" + file + "' would be larger than " +
                            std::to_string(kMaxValuesFileBytes) + " bytes");
        return false;
    }
    std::string err;
    // The directory may have been deleted since the key was opened; saving does not bring it back.
    if (!path::isDirectory(dir_)) {
        setError(error, "the key '" + dir_ + "' no longer exists");
        return false;
    }
    if (!text::writeFileAtomic(file, out, err)) {
        setError(error, err);
        return false;
    }
    // Takes the identity of the new file, or the next load would read back what was just written.
    c.file = identityOf(file);
    c.valid = true;
    return true;
}

// Searches the cache as it stands, so callers run load first. The pointer leads into `values` and
// holds only until the next load or change.
const Key::Value* Key::find(std::string_view name) const {
    const auto it = cache_->index.find(folded(name));
    return it == cache_->index.end() ? nullptr : &cache_->values[it->second];
}

// False covers a failed load, a missing name and a value of another type alike; `value` is then
// left as it was, so a caller can put its default there beforehand. readText and readBinary work
// the same way.
bool Key::readInt(std::string_view name, int32_t& value) const {
    if (!load(nullptr)) return false;
    const Value* v = find(name);
    if (!v || v->type != ValueType::Integer) return false;
    return parseInt32(v->data, value);
}

bool Key::readText(std::string_view name, std::string& value) const {
    if (!load(nullptr)) return false;
    const Value* v = find(name);
    if (!v || v->type != ValueType::Text) return false;
    value = v->data;
    return true;
}

bool Key::readBinary(std::string_view name, std::string& value) const {
    if (!load(nullptr)) return false;
    const Value* v = find(name);
    if (!v || v->type != ValueType::Binary) return false;
    value = v->data;
    return true;
}

ValueType Key::typeOf(std::string_view name) const {
    if (!load(nullptr)) return ValueType::None;
    const Value* v = find(name);
    return v ? v->type : ValueType::None;
}

std::vector<std::string> Key::valueNames() const {
    std::vector<std::string> names;
    if (load(nullptr))
        for (const auto& v : cache_->values) names.push_back(v.name);
    return names;
}

std::vector<std::string> Key::subKeyNames() const {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir_.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // The values file lies among the subdirectories and is no key.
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
    if (data.size() > kMaxValueBytes || name.size() > kMaxValueBytes) {
        setError(error, "the value '" + std::string(name.substr(0, 64)) + "' is too long to be stored (" +
                            std::to_string(data.size()) + " bytes; at most " + std::to_string(kMaxValueBytes) + ")");
        return false;
    }
    // Picks up what others have written to the file since the last use. store rewrites the whole
    // file, so working from an old cache would undo their changes.
    if (!load(error)) return false;
    Cache& c = *cache_;
    // find is const for the readers, but the cache itself is not, so the value may be changed in
    // place. It keeps its position and the spelling it was first stored with, and the index needs
    // no update.
    if (Value* v = const_cast<Value*>(find(name))) {
        v->type = type;
        v->data = std::move(data);
    } else {
        c.values.push_back(Value{std::string(name), type, std::move(data)});
        c.index[folded(name)] = c.values.size() - 1;
    }
    if (c.batch) {
        c.dirty = true;
        return true;
    }
    return store(error);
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

// Removes the value whatever the case of its name. A name that is not there is an error and leaves
// the file alone.
bool Key::deleteValue(std::string_view name, std::string* error) {
    if (!load(error)) return false;
    Cache& c = *cache_;
    const std::string key = folded(name);
    const size_t before = c.values.size();
    std::erase_if(c.values, [&](const Value& v) { return folded(v.name) == key; });
    if (c.values.size() == before) {
        setError(error, "the value '" + std::string(name) + "' does not exist");
        return false;
    }
    c.reindex();
    if (c.batch) {
        c.dirty = true;
        return true;
    }
    return store(error);
}

// Loads before the flag is set, so the batch starts from the file's present values. A failure is
// not reported here: the cache stays invalid, and the next write loads again and returns the
// error.
void Key::beginBatch() {
    load(nullptr);
    cache_->batch = true;
}

// Without changes the file is not touched. When store fails, the pending changes are gone: the
// batch has ended, the cache is invalid, and the next load reads the file as it is.
bool Key::commit(std::string* error) {
    Cache& c = *cache_;
    c.batch = false;
    if (!c.dirty) return true;
    c.dirty = false;
    return store(error);
}

void Key::cancelBatch() {
    Cache& c = *cache_;
    c.batch = c.dirty = false;
    // The cache still holds the dropped changes, so it must be read again even though the file is
    // the same.
    c.valid = false;
}

// Judges a values file without changing it. The cheap tests on the identity come first, so the
// file is read only when it is a regular one of acceptable size. A missing file leaves the result
// at its defaults, with only the path filled in.
StoreCheck checkStore(const std::string& keyDirectory) {
    StoreCheck check;
    check.file = path::join(keyDirectory, kValuesFile);
    const FileIdentity id = identityOf(check.file);
    if (!id.exists) return check;
    check.bytes = id.size;
    if (!id.regular) {
        check.state = StoreState::Unreadable;
        check.error = "'" + check.file + "' is not a file";
        return check;
    }
    if (id.size == 0) {
        check.state = StoreState::Empty;
        return check;
    }
    if (id.size > kMaxValuesFileBytes) {
        check.state = StoreState::TooLarge;
        return check;
    }
    std::string bytes;
    if (!readValuesFile(check.file, id, bytes, &check.error)) {
        check.state = StoreState::Unreadable;
        return check;
    }
    parseValues(bytes, nullptr, nullptr, &check.damagedLines);
    check.state = StoreState::Usable;
    return check;
}

// With `keepOriginal` the file is copied and stays in use. Otherwise it is renamed, after which
// load finds no file and the key has no values. The rename replaces an earlier ".bad" file.
std::optional<std::string> setStoreAside(const std::string& keyDirectory, bool keepOriginal, std::string* error) {
    const std::string file = path::join(keyDirectory, kValuesFile);
    const std::string aside = file + ".bad";
    if (keepOriginal) {
        std::string bytes, err;
        if (!text::readFile(file, bytes, err) || !text::writeFileAtomic(aside, bytes, err)) {
            setError(error, err);
            return std::nullopt;
        }
        return aside;
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        setError(error, "cannot move '" + file + "' to '" + aside + "': " + std::strerror(errno));
        return std::nullopt;
    }
    return aside;
}

namespace {
// Goes on after a failure and removes what it can; the result is false if anything was left. rmdir
// comes last because it takes only an empty directory.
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
        // lstat does not follow links: a link to a directory is unlinked itself, and what it
        // points to stays. The recursive call stands before `&& ok`, so it runs even after an
        // earlier failure.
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
    // "Software" alone stands for the root directory, which for the user can be the whole .config
    // folder shared with other programs. At least one part below it is therefore required.
    if (parts.size() < 2) {
        setError(error, "cannot delete the root key");
        return false;
    }
    auto dir = keyDirectory(root, p, false, error);
    if (!dir) return false;
    return removeTree(*dir, error);
}

}  // namespace platform::settings
