// A typed key/value store modelled on the registry. Keys and sub-keys hold
// values of three types (32-bit integers, texts, binary). Opening a key that
// does not exist fails; creating it is a separate call. Reading a value that is
// missing or has another type fails, as a registry read would; writes can fail.
//
// Roots: the user root is $XDG_CONFIG_HOME (default ~/.config) and the machine
// root the program folder's config/; QELMO_CONFIG_DIR moves them to
// $QELMO_CONFIG_DIR/user and $QELMO_CONFIG_DIR/machine. A key path starts with
// "Software" (any case), which stands for the root itself:
// "Software\Kavrith\Qelmo2" is <root>/Kavrith/Qelmo2. Each key is a folder
// holding its values in a file "values.reg", written atomically.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::settings {

enum class Root { CurrentUser, LocalMachine };
enum class ValueType { None, Integer, Text, Binary };

// Settings are small. A values file larger than this cannot be settings (it
// is damage, or something else written in its place) and is not read; a
// value longer than kMaxValueBytes is refused when written and read as
// missing. Neither a write nor a read ever builds a file beyond them.
inline constexpr size_t kMaxValuesFileBytes = size_t(4) << 20;
inline constexpr size_t kMaxValueBytes = size_t(64) << 10;

// What a key's values file holds, looked at without opening the key.
enum class StoreState { Missing, Usable, Empty, TooLarge, Unreadable };
struct StoreCheck {
    StoreState state = StoreState::Missing;
    std::string file;       // the values file's path
    uint64_t bytes = 0;     // its size
    int damagedLines = 0;   // lines that do not hold a value (they read as missing)
    std::string error;      // why it could not be read (Unreadable)
};
StoreCheck checkStore(const std::string& keyDirectory);

// Moves a key's values file out of the way to "values.reg.bad" beside it
// (replacing an older one), or with `keepOriginal` copies it there. The
// path of the copy, or nullopt with `error`.
std::optional<std::string> setStoreAside(const std::string& keyDirectory, bool keepOriginal,
                                         std::string* error = nullptr);

// The folder that stands for "Software" under a root.
std::string rootDirectory(Root root);
// The folder of an existing key, found without reading its values; nullopt
// when the key does not exist.
std::optional<std::string> keyDirectoryOf(Root root, std::string_view path);

class Key {
public:
    // Opens an existing key. nullopt when it does not exist, is not under
    // "Software", or its values cannot be read (`error` tells which).
    static std::optional<Key> open(Root root, std::string_view path, std::string* error = nullptr);
    // Opens a key, creating it and its parents when missing.
    static std::optional<Key> create(Root root, std::string_view path, std::string* error = nullptr);

    std::optional<Key> openSubKey(std::string_view name, std::string* error = nullptr) const;
    std::optional<Key> createSubKey(std::string_view name, std::string* error = nullptr) const;

    bool readInt(std::string_view name, int32_t& value) const;
    bool readText(std::string_view name, std::string& value) const;
    bool readBinary(std::string_view name, std::string& value) const;
    ValueType typeOf(std::string_view name) const;
    std::vector<std::string> valueNames() const;
    std::vector<std::string> subKeyNames() const;

    bool writeInt(std::string_view name, int32_t value, std::string* error = nullptr);
    bool writeText(std::string_view name, std::string_view value, std::string* error = nullptr);
    bool writeBinary(std::string_view name, std::string_view value, std::string* error = nullptr);
    bool deleteValue(std::string_view name, std::string* error = nullptr);

    // Writes until commit() only change the key as this object (and its
    // copies) see it; commit() then stores them all in one write of the
    // file, which keeps a save of many values linear in the file's size.
    void beginBatch();
    bool commit(std::string* error = nullptr);
    // Forgets the writes since beginBatch().
    void cancelBatch();

    const std::string& directory() const { return dir_; }

    struct Value {
        std::string name;
        ValueType type = ValueType::None;
        std::string data;  // integers as decimal text, texts and binary as bytes
    };
    struct Cache;

private:
    explicit Key(std::string dir);
    // Brings the cache up to the file (read again only when the file
    // changed since); false when the file cannot be read.
    bool load(std::string* error) const;
    bool store(std::string* error) const;
    bool write(std::string_view name, ValueType type, std::string data, std::string* error);
    const Value* find(std::string_view name) const;

    std::string dir_;
    // The values as last read or written, shared by the copies of this key.
    std::shared_ptr<Cache> cache_;
};

// Deletes a key with its values and sub-keys; false when it could not.
bool deleteKey(Root root, std::string_view path, std::string* error = nullptr);

}  // namespace platform::settings
