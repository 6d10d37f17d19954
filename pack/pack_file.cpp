/*
 * Loads, saves and creates pack files, and words the message for each failure. Loading and saving
 * each have a file part, which deals with opening, identity and status, and a stream part, which
 * handles the pack between its two marks. A load hands back the identity of the file it read; a
 * caller that passes it to the save has the file replaced only while it is still the same one.
 * Creation runs through both: a default pack is loaded, or a blank one built, and then saved under
 * the new name.
 */
#include "pack/pack_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/progress.h"
#include "pack/version_a.h"
#include "stream/file_helpers.h"
#include "stream/fpstream.h"
#include "stream/regular_file.h"

namespace {
constexpr ushort kPackMark = 0x5678;

// Also builds the ok results of the save and of check_unchanged, so `file` is filled in on success
// too.
PackFileResult failed(PackFileStatus status, const char* name, std::string reason = {}) {
    PackFileResult result;
    result.status = status;
    result.file = name;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

std::string pack_file_message(const PackFileResult& result) {
    const char* what = nullptr;
    switch (result.status) {
        case PackFileStatus::ok:
            return {};
        case PackFileStatus::cannotOpen:
            what = "Unable to open Radio Pack";
            break;
        case PackFileStatus::invalidFormat:
            what = "Invalid Radio Pack format";
            break;
        case PackFileStatus::readError:
            what = "Reading Radio Pack";
            break;
        case PackFileStatus::cannotCreate:
            what = "Unable to create Radio Pack";
            break;
        case PackFileStatus::writeError:
            what = "Writing Radio Pack";
            break;
        case PackFileStatus::changed:
            what = "Radio Pack not saved";
            break;
        case PackFileStatus::unknownKind:
            // One line, as it always was.
            return "\x03 --- Internal Error --- \x03 Create version invalid " +
                   std::to_string(result.version);
    }
    // ok and unknownKind have returned by now, so `what` is set for the other statuses. A new
    // status needs its own case above, or `what` stays null here.
    std::string text = std::string("\x03") + what + "\n\x03" + result.file;
    if (!result.reason.empty()) text += "\n\x03" + result.reason;
    return text;
}

PackFileResult save_e2rom_file(const char* name, e2rom* pack, const FileIdentity* loaded) {
    ProgressText progress("Saving Radio Pack...");
    // A file the loader would refuse must not replace a good one.
    if (pack == nullptr || pack->valid() != 1)
        return failed(PackFileStatus::writeError, name, "the pack is incomplete");
    ofpstream os;
    if (loaded != nullptr)
        os.open(name, *loaded);
    else
        os.open(name);
    // Tested before isOpen(), so a file found changed at opening is reported as changed, not as
    // one that cannot be created.
    if (os.conflict() != FileChange::none)
        return failed(PackFileStatus::changed, name, describe_change(os.conflict(), os.found()));
    if (!os.isOpen()) {
        // Only a regular file is replaced: a FIFO or a device in its place stays as it is.
        const FileStatus target = checkReplaceable(name);
        return failed(PackFileStatus::cannotCreate, name,
                      target.ok() ? std::strerror(os.openError()) : describeFileStatus(target));
    }
    write_e2rom_stream(os, pack);
    // Closed before the checks below, so that a conflict or write error that only closing brings
    // out is still reported.
    os.close();
    if (os.conflict() != FileChange::none)
        return failed(PackFileStatus::changed, name, describe_change(os.conflict(), os.found()));
    if (os.fail())
        return failed(PackFileStatus::writeError, name,
                      os.writeError() != 0 ? std::strerror(os.writeError()) : os.failReason());
    return failed(PackFileStatus::ok, name);
}

PackFileResult check_unchanged(const char* name, const FileIdentity& loaded) {
    const FileIdentity now = file_identity(name);
    // The reason is worded from the same identity that was compared, not from a second look at the
    // file.
    if (const FileChange change = compare_identity(loaded, now); change != FileChange::none)
        return failed(PackFileStatus::changed, name, describe_change(change, now));
    return failed(PackFileStatus::ok, name);
}

// Returns no status: errors stay in `os`, and the caller has to test it afterwards.
void write_e2rom_stream(opstream& os, e2rom* pack) {
    os.writeWord(kPackMark);
    os.writeObjectPointer(pack);
    os.writeWord(kPackMark);
}

PackLoadResult read_e2rom_stream(ipstream& is, const char* name) {
    PackLoadResult result;
    result.file = name;
    if (is.readWord() != kPackMark) {
        result.status = PackFileStatus::invalidFormat;
        result.reason = is.failReason();
        return result;
    }
    e2rom* read = nullptr;
    is >> read;
    // Takes ownership before the closing mark is read, so the early return below frees the object.
    std::unique_ptr<e2rom> pack(read);
    const ushort trailer = is.readWord();
    // A stream failure gives its reason first. A pack that was read whole but is not valid() gets
    // readError with an empty reason.
    if (is.fail() || trailer != kPackMark || pack == nullptr || pack->valid() != 1) {
        result.status = PackFileStatus::readError;
        if (is.fail())
            result.reason = is.failReason();
        else if (pack == nullptr)
            result.reason = "it holds no pack";
        else if (trailer != kPackMark)
            result.reason = "the closing mark is missing";
        return result;
    }
    result.pack = std::move(pack);
    return result;
}

PackLoadResult load_e2rom_file(const char* name) {
    ProgressText progress("Reading Radio Pack...");
    ifpstream is(name);
    if (!is.isOpen()) {
        PackLoadResult result;
        result.status = PackFileStatus::cannotOpen;
        result.file = name;
        result.reason = describeFileStatus(is.openStatus());
        result.identity = is.identity();
        return result;
    }
    PackLoadResult result = read_e2rom_stream(is, name);
    result.identity = is.identity();
    return result;
}

// `version` is a character code: 2 and 49 ('1') give "P02.D1".
std::string default_pack_name(ushort defpack, short version) {
    char name[32];
    std::snprintf(name, sizeof name, "P%02d.D%c", defpack, static_cast<char>(version));
    return name;
}

// `version` is checked against the known kinds only when `defpack` is 0; otherwise it just helps
// to name the source file.
PackFileResult create_eprom(const char* name, short version, ushort defpack) {
    ProgressText progress("Creating New Radio Pack...");
    std::unique_ptr<e2rom> pack;
    if (defpack != 0) {
        const std::string dir = std::filesystem::path(name).parent_path().string();
        const std::string source = findDataFile(default_pack_name(defpack, version), dir);
        PackLoadResult loaded = load_e2rom_file(source.c_str());
        if (!loaded.ok()) return loaded;
        pack = std::move(loaded.pack);
    } else if (version == '1') {
        pack = std::make_unique<version_A>();
    } else {
        PackFileResult result = failed(PackFileStatus::unknownKind, name);
        result.version = version;
        return result;
    }
    return save_e2rom_file(name, pack.get());
}
