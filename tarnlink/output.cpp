// The HEX image files and the symbol file, and the output files they and the
// linked object are written through.
#include "tarnlink/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/path.h"
#include "tarnlink/linker.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/hexrec.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"

namespace tarnlink {

using namespace tarnrt;

namespace {

// Names the link's output files, builds their contents in memory and hands them to an output set.
// The order is claim, open, write, close, commit: claiming checks the planned names before any
// content is made, closing stages the bytes, and the commit puts the files in place as the last
// step. Writers share lk.outputs.current, the file that receives the next bytes. The HEX images,
// the symbol file and the linked object take turns in the same slots, so one group must be closed
// before the next is opened.
std::string withDefaultExtension(const std::string& name, const char* ext) {
    return platform::path::extension(name).empty() ? name + ext : name;
}

std::string baseOf(const std::string& name) { return platform::path::changeExtension(name, ""); }

// Makes the record writer on first use and keeps it, so that successive runs continue in one
// stream. Its callback refers to f, so the OutputFile must not move while the writer exists.
HexRecordWriter& hexWriter(OutputFile& f) {
    if (!f.hex) {
        f.hex = std::make_unique<HexRecordWriter>([&f](std::string_view line) { f.bytes.append(line); },
                                                  HexWriterOptions{true});
    }
    return *f.hex;
}

// One run of units at `address` into the current file, by unit width.
void hexRun(Linker& lk, uint32_t address, const uint8_t* data, size_t units, uint8_t width) {
    // There is no current file when lnk_hex_select_file found the space's image closed; its data
    // is then dropped.
    if (!lk.outputs.current || units == 0) return;
    HexRecordWriter& w = hexWriter(*lk.outputs.current);
    if (width == 1) w.bytes(address, data, units);
    else if (width == 2) w.words(address, data, units);
    else w.longs(address, data, units);
}

// A fragment's data: without pieces from its address for its size; with
// pieces each piece at its address, the data of one following the other's.
void hexFragment(Linker& lk, const LnkFragment* f, const LnkSection* s) {
    // A width of zero counts as one, which also keeps the division below from failing.
    const uint8_t width = f->unitWidth ? f->unitWidth : 1;
    // Whole units only: 7 bytes at width 2 give 3 units. Without data the count is zero, so
    // nothing is read through a null pointer.
    const uint64_t available = f->data ? f->dataSize / width : 0;
    if (f->pieceCount == 0) {
        hexRun(lk, f->address, f->data, size_t(std::min<uint64_t>(f->size, available)), width);
        return;
    }
    uint64_t used = 0;
    for (uint32_t k = 0; k < f->pieceCount && used < available; ++k) {
        const LnkPiece& p = f->pieces[k];
        // Pieces of an absolute fragment carry final addresses; the others are offsets from the
        // section's base.
        uint32_t start = fragment_absolute(f) ? p.start : s->base + p.start;
        uint64_t n = std::min<uint64_t>(p.length, available - used);
        hexRun(lk, start, f->data + used * width, size_t(n), width);
        // Advances by the full length even when the piece was cut short, which ends the loop. With
        // 6 units available and two pieces of 4, the first writes 4, the second 2, and used
        // becomes 8.
        used += p.length;
    }
}

// A copy's data are its source section's, fragment after fragment.
void gatherCopy(LnkSection* copy) {
    // The first fragment of the copy receives the joined data; without one, or without a source
    // section, nothing is done.
    LnkFragment* c = copy->fragments;
    if (!c || !copy->copy) return;
    std::vector<uint8_t> bytes;
    for (const LnkFragment* f = copy->copy->fragments; f; f = f->nextInSection) {
        if (f->data) bytes.insert(bytes.end(), f->data, f->data + f->dataSize);
    }
    // The extra byte keeps the request above zero when the source has no data; dataSize still
    // becomes 0.
    c->data = static_cast<uint8_t*>(pool_alloc(bytes.size() + 1, POOL_MODULE));
    if (!bytes.empty()) std::memcpy(c->data, bytes.data(), bytes.size());
    c->dataSize = uint32_t(bytes.size());
}


}  // namespace

LnkImageNames lnk_image_names(uint16_t magic, const std::string& o) {
    const ObjectKind* kind = object_kind(magic);
    const ImageFile* images = (kind ? kind : &kUnknownObjectKind)->images;
    auto name = [&](const ImageFile& f) -> std::string {
        if (!f.extension) return "";
        // With onlyByDefault an extension the user gave is kept, so "prog.out" stays as it is;
        // otherwise the image's extension replaces it. An image without an extension has an empty
        // name and is not opened.
        return f.onlyByDefault ? withDefaultExtension(o, f.extension) : baseOf(o) + f.extension;
    };
    return {name(images[0]), name(images[1])};
}

int lnk_image_file_of(uint16_t magic, uint8_t code) {
    const ObjectKind* kind = object_kind(magic);
    if (!kind) kind = &kUnknownObjectKind;
    // The result is the slot in lk.outputs.files, matching the order in which lnk_open_image_files
    // opens the images. A firstImageSpace of zero means that no space is set apart, so the codes
    // go to otherImage.
    return kind->firstImageSpace != 0 && code == kind->firstImageSpace ? 0 : kind->otherImage;
}

std::string lnk_linked_object_name(Linker& lk, const std::string& o) {
    std::string name = withDefaultExtension(o, ".ld");
    // With -A the HEX image is written too; it must not be overwritten.
    if (lnk_opt(lk, LNK_OPT_ABSOLUTE)) {
        LnkImageNames images = lnk_image_names(lk.run.magic, o);
        // If the output name is "prog.out" and an image bears that same name, the linked object
        // becomes "prog.ld".
        if (name == images.first || name == images.second) name = baseOf(o) + ".ld";
    }
    return name;
}

std::string lnk_symbol_file_name(const std::string& o) { return baseOf(o) + ".sym"; }

// Touches no file on disk: it clears what the slot held before and makes it current. The name
// matters at the close, when the bytes are staged under it.
void lnk_open_output(Linker& lk, int slot, const std::string& name) {
    OutputFile& f = lk.outputs.files[slot];
    f.name = name;
    f.bytes.clear();
    f.hex.reset();
    f.open = true;
    lk.outputs.current = &f;
}

void lnk_hex_select_file(Linker& lk, uint8_t code) {
    OutputFile& f = lk.outputs.files[lnk_image_file_of(lk.run.magic, code)];
    lk.outputs.current = f.open ? &f : nullptr;
}

void lnk_out_write(Linker& lk, const void* bytes, size_t count) {
    // Writing needs a current file, so lnk_open_output or a successful selection must come first.
    if (!lk.outputs.current) lnk_internal_error(lk, "tarnlinkomf", __LINE__);
    lk.outputs.current->bytes.append(static_cast<const char*>(bytes), count);
}

void lnk_out_printf(Linker& lk, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_string_v(format, args);
    va_end(args);
    lnk_out_write(lk, text.data(), text.size());
}

void lnk_refuse_input_as_output(Linker& lk, const std::string& name) {
    if (const std::string* input = lk.outputs.inputs.sameAs(name))
        lnk_report_fatal(lk, LFATAL_OUTPUT_IS_INPUT, name.c_str(), input->c_str());
}

namespace {

// The link claiming its outputs on this thread, for the wait notice of the
// output set.
thread_local Linker* g_claiming = nullptr;

void sayWaiting(const std::string& folder) {
    // The notice passes only the folder, so the link it belongs to comes from g_claiming, which is
    // set just while the claim runs.
    if (g_claiming) lnk_console_write(*g_claiming, message_string(kLnkMessages, LTEXT_WAITING, folder.c_str()));
}

}  // namespace

// Plans the names with the same functions that the writing steps use later, so the two must change
// together. It checks first for two outputs with the same file, then for an output that is also an
// input, and claims the paths after both tests have passed.
void lnk_claim_outputs(Linker& lk) {
    struct Planned {
        std::string path;
        tarnrt::Message<MessageKind::Text> role;
    };
    std::vector<Planned> planned;
    const std::string o = lk.run.outputName;
    if (lnk_opt(lk, LNK_OPT_ABSOLUTE)) {
        LnkImageNames images = lnk_image_names(lk.run.magic, o);
        for (const std::string& name : {images.first, images.second})
            if (!name.empty()) planned.push_back({name, LTEXT_ROLE_HEX});
        // Planned inside the -A branch because lnk_write_output writes the symbol file only there.
        if (lnk_opt(lk, LNK_OPT_SYMBOLS)) planned.push_back({lnk_symbol_file_name(o), LTEXT_ROLE_SYMBOLS});
    }
    if (lnk_opt(lk, LNK_OPT_LINKED)) planned.push_back({lnk_linked_object_name(lk, o), LTEXT_ROLE_LINKED});
    // The map must stay the last entry: the failure report below recognises it by planned.back().
    if (lnk_opt(lk, LNK_OPT_MAP)) planned.push_back({lnk_map_file_name(lk, lk.run.outputName), LTEXT_ROLE_MAP});
    std::vector<std::string> paths;
    for (const Planned& p : planned) paths.push_back(p.path);
    if (auto same = platform::firstSameOutput(paths)) {
        const Planned& x = planned[same->first];
        const Planned& y = planned[same->second];
        // Held in strings of their own so that the pointers given to the report stay valid until
        // it is made.
        const std::string xRole = message_text(kLnkMessages, x.role);
        const std::string yRole = message_text(kLnkMessages, y.role);
        lnk_report_fatal(lk, LFATAL_SAME_OUTPUT, xRole.c_str(), x.path.c_str(), yRole.c_str(), y.path.c_str());
    }
    for (const Planned& p : planned) lnk_refuse_input_as_output(lk, p.path);
    g_claiming = &lk;
    platform::setOutputWaitNotice(sayWaiting);
    const bool claimed = lk.outputs.set.claim(paths);
    g_claiming = nullptr;
    if (claimed) return;
    const std::string failed = lk.outputs.set.failedPath();
    const char* reason = std::strerror(lk.outputs.set.failedError());
    if (lnk_opt(lk, LNK_OPT_MAP) && failed == planned.back().path) lnk_report_fatal(lk, LFATAL_MAP_OPEN, failed.c_str(), reason);
    lnk_report_fatal(lk, LFATAL_OUTPUT_OPEN, failed.c_str(), reason);
}

// Stages the open slots and leaves them empty for the next group. The first failure is fatal, with
// a message chosen by the kind of failure and by the file's name.
void lnk_close_outputs(Linker& lk) {
    platform::OutputSet& set = lk.outputs.set;
    for (OutputFile& f : lk.outputs.files) {
        if (!f.open) continue;
        lnk_refuse_input_as_output(lk, f.name);
        f.open = false;
        f.hex.reset();
        bool ok = set.stage(f.name, f.bytes);
        f.bytes.clear();
        if (ok) continue;
        const std::string name = set.failedPath();
        const char* reason = std::strerror(set.failedError());
        // A file that could not be made is reported as an open failure, except where the path is a
        // directory; that case goes on to the write messages below.
        if (set.failedMaking() && set.failedError() != EISDIR) lnk_report_fatal(lk, LFATAL_OUTPUT_OPEN, name.c_str(), reason);
        if (lnk_opt(lk, LNK_OPT_SYMBOLS) && name == lnk_symbol_file_name(lk.run.outputName))
            lnk_report_fatal(lk, LFATAL_SYMBOLS_WRITE, name.c_str(), reason);
        lnk_report_fatal(lk, LFATAL_OBJECT_WRITE, name.c_str(), reason);
    }
    lk.outputs.current = nullptr;
}

// The way out for a link that is given up: the contents still in memory are dropped, and the set
// discards what it holds.
void lnk_outputs_abandon(Linker& lk) {
    for (OutputFile& f : lk.outputs.files) {
        f.open = false;
        f.hex.reset();
        f.bytes.clear();
    }
    lk.outputs.current = nullptr;
    lk.outputs.set.discard();
}

void lnk_commit_outputs(Linker& lk) {
    // The set is told only whether there were errors, so 3 errors are passed as 1.
    platform::OutputSet& set = lk.outputs.set;
    // The link's last step: once its outputs are in place it is done.
    if (set.commit(lk.run.errors != 0 ? 1 : 0)) return;
    const std::string name = set.failedPath();
    const char* reason = std::strerror(set.failedError());
    // The set reports just a path, so the names are worked out again to find which kind of output
    // failed.
    if (lnk_opt(lk, LNK_OPT_MAP) && name == lnk_map_file_name(lk, lk.run.outputName))
        lnk_report_fatal(lk, LFATAL_MAP_WRITE, name.c_str(), reason);
    if (lnk_opt(lk, LNK_OPT_SYMBOLS) && name == lnk_symbol_file_name(lk.run.outputName))
        lnk_report_fatal(lk, LFATAL_SYMBOLS_WRITE, name.c_str(), reason);
    lnk_report_fatal(lk, LFATAL_OBJECT_WRITE, name.c_str(), reason);
}

void lnk_open_image_files(Linker& lk) {
    LnkImageNames names = lnk_image_names(lk.run.magic, lk.run.outputName);
    // Slots 0 and 1 are fixed by lnk_image_file_of. An empty name leaves its slot closed, and data
    // for it is skipped.
    if (!names.first.empty()) lnk_open_output(lk, 0, names.first);
    if (!names.second.empty()) lnk_open_output(lk, 1, names.second);
}

void lnk_write_hex(Linker& lk) {
    // Each file is given at once the room the records can take: at most
    // three characters a data byte written (16 bytes make 45), and a record
    // more for each run and each 64K. Growing it as it fills copied it again
    // and again into fresh memory; room it does not use is never touched.
    // Only data held in memory is written, so the room is never more than
    // three times what the link holds already.
    uint64_t room = 64;
    // A fragment of 100 data bytes without pieces adds 3 * 100 + 64 * 2 = 428 characters.
    auto add = [&](const LnkFragment* f) { room += 3 * uint64_t(f->dataSize) + 64 * (2 + f->pieceCount + (f->dataSize >> 16)); };
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            if ((s->flags & SECT_COPY) && s->copy) {
                // Counted from the source section, because gatherCopy has not yet filled the copy
                // at this point.
                for (const LnkFragment* f = s->copy->fragments; f; f = f->nextInSection) add(f);
            } else if (!(s->flags & (SECT_COPIED | SECT_NOLOAD))) {
                for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) add(f);
            }
        }
    }
    for (OutputFile& f : lk.outputs.files) {
        // Each open file gets the room for the whole link, since the sum is not split between the
        // two images.
        if (f.open) f.bytes.reserve(size_t(room));
    }
    for (LnkSpace* sp = lk.spaces; sp; sp = sp->next) {
        if (!lnk_is_real_space(sp)) continue;
        for (LnkSection* s = sp->placed; s; s = s->nextPlaced) {
            if (s->flags & SECT_COPY) {
                // Must come before the fragments are written, as it supplies the data of the copy.
                gatherCopy(s);
                // A copy goes to the image of the space in which it is placed, while ordinary
                // fragments below follow their own space code.
                lnk_hex_select_file(lk, sp->code);
                for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) hexFragment(lk, f, s);
                continue;
            }
            // A copied section's bytes stand only at its copies.
            if (s->flags & (SECT_COPIED | SECT_NOLOAD)) continue;
            for (const LnkFragment* f = s->fragments; f; f = f->nextInSection) {
                lnk_hex_select_file(lk, f->spaceCode);
                hexFragment(lk, f, s);
            }
        }
    }
    // The closing records come after the data of both images and are written even to an open file
    // that received none.
    for (OutputFile& f : lk.outputs.files) {
        if (!f.open) continue;
        lk.outputs.current = &f;
        HexRecordWriter& w = hexWriter(f);
        w.start(lk.run.entryPoint);
        w.end(0);
    }
}

void lnk_open_sym_file(Linker& lk) { lnk_open_output(lk, 0, lnk_symbol_file_name(lk.run.outputName)); }

void lnk_write_sym_file(Linker& lk) {
    for (const LnkSymbol* s = lk.globals.all; s; s = s->nextAll) {
        // Undefined globals have no address to list, so they are left out.
        if (s->kind != SYMKIND_GLOBAL || !(s->flags & SYM_DEFINED)) continue;
        std::string line = sym_file_line(s->name, s->value);
        lnk_out_write(lk, line.data(), line.size());
    }
}

// Closing after each part frees slot 0 for the next one, which opens it again under another name.
void lnk_write_output(Linker& lk) {
    if (lnk_opt(lk, LNK_OPT_ABSOLUTE)) {
        lnk_open_image_files(lk);
        lnk_write_hex(lk);
        lnk_close_outputs(lk);
        if (lnk_opt(lk, LNK_OPT_SYMBOLS)) {
            lnk_open_sym_file(lk);
            lnk_write_sym_file(lk);
            lnk_close_outputs(lk);
        }
    }
    if (lnk_opt(lk, LNK_OPT_LINKED)) {
        lnk_open_output(lk, 0, lnk_linked_object_name(lk, lk.run.outputName));
        // Preparation comes before the writing, with the output already open and current.
        lnk_prepare_coff(lk);
        lnk_write_coff(lk);
        lnk_close_outputs(lk);
    }
}

}  // namespace tarnlink
