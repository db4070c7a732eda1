// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"

#include "codec/layer/AtomicFile.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"

#include <array>
#include <mutex>
#include <string>

namespace bildorax {
namespace {

// A place in a table: a codec of the program's own, or the `index`th reader or the writer with
// the entry's tag of a module, whose record is the module's once it is loaded.
template <typename Codec> struct Entry {
    Codec codec{};
    const CodecModule* module = nullptr;
    int index = 0;
};

template <typename Codec> struct Table {
    // Fixed storage keeps an entry's address valid, which matters because lookups hand out
    // pointers into it.
    std::array<Entry<Codec>, CodecTableCapacity> entries{};
    int count = 0;
};

Table<ImageDecoder> decoderTable;
Table<ImageEncoder> encoderTable;

// A module's codecs, as it registered them while it was loaded.
struct ModuleState {
    const CodecModule* module = nullptr;
    std::once_flag loading;
    // Written only inside the call_once on `loading`, so each thread that has passed through Load
    // may read it without a lock.
    std::string failure;
    std::array<ImageDecoder, 2> readers{};
    int readerCount = 0;
    std::array<ImageEncoder, 2> writers{};
    int writerCount = 0;
};

constexpr int ModuleCapacity = 8;
std::array<ModuleState, ModuleCapacity> moduleStates;
int moduleCount = 0;

// The module whose registrations the calling thread is taking, while it loads one.
thread_local ModuleState* registering = nullptr;

bool SameDecoder(const ImageDecoder& a, const ImageDecoder& b) {
    return a.Probe == b.Probe && a.Decode == b.Decode;
}

// Modules are told apart by address, so a CodecModule must be one lasting object. The lookups
// dereference the result unchecked, since RegisterModule claims a state before it adds any entry.
ModuleState* StateOf(const CodecModule& module) {
    for (int i = 0; i < moduleCount; ++i)
        if (moduleStates[i].module == &module)
            return &moduleStates[i];
    return nullptr;
}

// Loads the module once for the whole process; its failure, or "".
const std::string& Load(ModuleState& state) {
    // Threads that arrive during a load wait for it to finish. A failed load is not tried again:
    // later calls return the same reason.
    std::call_once(state.loading, [&] {
        // The module's entry function runs on this thread inside OpenCodecModule; while this is
        // set, RegisterDecoder and RegisterEncoder put its codecs into `state` instead of the
        // tables.
        registering = &state;
        state.failure = OpenCodecModule(*state.module);
        registering = nullptr;
    });
    return state.failure;
}

template <typename Codec> int Append(Table<Codec>& table, const Entry<Codec>& entry) {
    if (table.count == CodecTableCapacity)
        return 0;
    table.entries[table.count++] = entry;
    return 1;
}

} // namespace

void InitDecoderTable() {
    // Only the reader places go. Module states survive, so registering a module again reuses what
    // it has already loaded.
    decoderTable.count = 0;
}

int RegisterDecoder(const ImageDecoder& decoder) {
    if (registering != nullptr) {
        ModuleState& state = *registering;
        // A module may not register more readers than it declared, as only that many places in the
        // table point to them.
        if (state.readerCount == state.module->Readers ||
            state.readerCount == static_cast<int>(state.readers.size()))
            return 0;
        state.readers[state.readerCount++] = decoder;
        return 1;
    }
    // A reader already present is refused with 0. Module places are skipped because their own
    // codec is blank.
    for (int i = 0; i < decoderTable.count; ++i)
        if (decoderTable.entries[i].module == nullptr &&
            SameDecoder(decoderTable.entries[i].codec, decoder))
            return 0;
    return Append(decoderTable, {decoder});
}

int RegisterEncoder(const ImageEncoder& encoder) {
    if (registering != nullptr) {
        ModuleState& state = *registering;
        if (state.writerCount == static_cast<int>(state.writers.size()))
            return 0;
        state.writers[state.writerCount++] = encoder;
        return 1;
    }
    for (int i = 0; i < encoderTable.count; ++i)
        if (encoderTable.entries[i].codec.Encode == encoder.Encode)
            return 0;
    return Append(encoderTable, {encoder});
}

int RegisterModule(const CodecModule& module) {
    ModuleState* state = StateOf(module);
    if (state == nullptr) {
        if (moduleCount == ModuleCapacity)
            return 0;
        state = &moduleStates[moduleCount++];
        state->module = &module;
    }
    // The module's readers already have their places, so a second registration changes nothing and
    // returns 0.
    for (int i = 0; i < decoderTable.count; ++i)
        if (decoderTable.entries[i].module == &module)
            return 0;
    int writers = 0;
    for (FormatTag tag : module.Writes)
        writers += tag != 0;
    // Room is checked for readers and writers together before anything is added, so the appends
    // below cannot stop halfway with a module partly placed.
    if (decoderTable.count + module.Readers > CodecTableCapacity ||
        encoderTable.count + writers > CodecTableCapacity)
        return 0;
    for (int i = 0; i < module.Readers; ++i)
        Append(decoderTable, {ImageDecoder{}, &module, i});
    // The encoder table is never emptied: a module's writers are placed once.
    bool placed = false;
    for (int i = 0; i < encoderTable.count; ++i)
        placed = placed || encoderTable.entries[i].module == &module;
    for (FormatTag tag : module.Writes)
        if (tag != 0 && !placed)
            Append(encoderTable, {ImageEncoder{tag, nullptr}, &module});
    return 1;
}

int DecoderCount() {
    return decoderTable.count;
}

// `index` must be below DecoderCount(). Null means this place cannot read the file; `unloaded`
// then holds a reason only if a module failed to load.
const ImageDecoder* ReaderFor(int index, std::FILE* file, std::string& unloaded) {
    const Entry<ImageDecoder>& entry = decoderTable.entries[index];
    if (entry.module == nullptr)
        return &entry.codec;
    // Asked before Load, so a file whose first bytes rule the module out never causes it to be
    // loaded.
    if (!entry.module->MayRead(file))
        return nullptr;
    ModuleState& state = *StateOf(*entry.module);
    if (const std::string& failure = Load(state); !failure.empty()) {
        // The first failure is kept when several modules cannot be loaded for the same file.
        if (unloaded.empty())
            unloaded = failure;
        return nullptr;
    }
    // A module may have registered fewer readers than it declared; the places left over read
    // nothing.
    return entry.index < state.readerCount ? &state.readers[entry.index] : nullptr;
}

const ImageDecoder* ProbeReader(std::FILE* file, int (*except)(std::FILE*, const char*)) {
    std::string unloaded;
    for (int i = 0; i < DecoderCount(); ++i) {
        // The reader tried before may have left the file at any position.
        std::rewind(file);
        const ImageDecoder* reader = ReaderFor(i, file, unloaded);
        if (reader != nullptr && reader->Probe != except && reader->Probe(file, "") != 0)
            return reader;
    }
    return nullptr;
}

// The first entry with the tag decides. If it belongs to a module, this call loads it, and a
// failed load is noted as the image's failure.
const ImageEncoder* FindEncoder(FormatTag tag) {
    for (int i = 0; i < encoderTable.count; ++i) {
        const Entry<ImageEncoder>& entry = encoderTable.entries[i];
        if (entry.codec.Tag != tag)
            continue;
        if (entry.module == nullptr)
            return &entry.codec;
        ModuleState& state = *StateOf(*entry.module);
        if (const std::string& failure = Load(state); !failure.empty()) {
            NoteImageFailure(failure);
            return nullptr;
        }
        // Matched by tag, not position, so a module may register its writers in any order.
        for (int k = 0; k < state.writerCount; ++k)
            if (state.writers[k].Tag == tag)
                return &state.writers[k];
        return nullptr;
    }
    return nullptr;
}

std::string OutputSizeProblem(FormatTag tag, std::int64_t width, std::int64_t height) {
    const ImageEncoder* encoder = FindEncoder(tag);
    // Without an encoder there is no size to judge, so the answer is "" here too; EncodeThrough
    // looks the encoder up first. With a MaxSide of 1000, 1200 x 800 is refused for its width
    // alone.
    if (encoder == nullptr || (width <= encoder->MaxSide && height <= encoder->MaxSide))
        return {};
    return "larger than the output format holds: " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels, at most " + std::to_string(encoder->MaxSide) +
           " a side";
}

int EncodeThrough(const EncodeSink& sink, const std::uint8_t* pixels, FormatTag tag,
                  std::int32_t width, std::int32_t height, std::size_t stride, int quality,
                  const ImageMetadata* kept) {
    const ImageEncoder* encoder = FindEncoder(tag);
    if (encoder == nullptr)
        return 0;
    // Size and memory are settled before `sink` runs, so a refused image never gets as far as
    // creating an output file.
    if (std::string problem = OutputSizeProblem(tag, width, height); !problem.empty()) {
        NoteImageFailure(std::move(problem));
        return 0;
    }
    // Widened before multiplying: 4 bytes for each of 50000 x 50000 pixels is 10,000,000,000, more
    // than 32 bits hold.
    const std::uint64_t working = std::uint64_t{encoder->WorkingBytesPerPixel} *
                                  static_cast<std::uint64_t>(width) *
                                  static_cast<std::uint64_t>(height);
    // Held in a local until the function returns, so it spans the whole encode. An encoder that
    // states no working memory skips the reservation, and the empty one is then no failure.
    const MemoryReservation memory =
        working == 0 ? MemoryReservation()
                     : ReserveDecoderMemory(working, stride * static_cast<std::size_t>(height));
    if (working != 0 && !memory)
        return 0;
    // If there are no blocks to keep, or the encoder cannot keep them, the plain Encode writes the
    // pixels alone.
    const bool keeping = kept != nullptr && kept->HasBlocks() && encoder->EncodeKeeping != nullptr;
    // The function refers to this call's locals, so `sink` must run it before returning, not store
    // it for later.
    return sink([&](std::FILE* out) {
        return (keeping ? encoder->EncodeKeeping(out, pixels, width, height, stride, quality, *kept)
                        : encoder->Encode(out, pixels, width, height, stride, quality)) != 0;
    });
}

int DispatchEncoder(int folder, const char* name, const std::uint8_t* pixels, FormatTag tag,
                    std::int32_t width, std::int32_t height, std::size_t stride, int quality,
                    const ImageMetadata* kept) {
    return EncodeThrough(
        [&](const std::function<bool(std::FILE*)>& encode) {
            return WriteFileAtomicallyAt(folder, name, encode);
        },
        pixels, tag, width, height, stride, quality, kept);
}

} // namespace bildorax
