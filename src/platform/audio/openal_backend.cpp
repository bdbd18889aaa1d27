// OpenAL Soft output. Sources are made once and reused, so starting a sound never allocates AL objects
// beyond the first buffer of each clip.
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"

namespace kv {

// Plays clips through a fixed pool of OpenAL sources that open creates with the device and
// context. startVoice takes an idle slot, attaches the clip's cached buffer and returns an id made
// of slot and generation. updateVoice and stopVoice turn that id back into a slot through slotOf,
// so an id whose voice was already released does nothing. A slot stays busy until stopVoice or
// forgetClip releases it, even if its clip has run out. Buffers are uploaded at a clip's first
// start and kept until forgetClip or the destructor.
struct OpenAlBackend::Impl {
    struct Slot {
        ALuint source = 0;
        uint32_t generation = 1;
        uint64_t clipSerial = 0;
        bool busy = false;
    };
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    std::vector<Slot> slots;
    std::unordered_map<uint64_t, ALuint> buffers;
    int live = 0;

    static constexpr uint32_t kSlotBits = 8;

    // The low 8 bits hold slot + 1 and the rest the generation: slot 2 in generation 5 gives (5 <<
    // 8) | 3 = 1283. Adding 1 keeps every id different from 0, which means no voice.
    VoiceId idOf(size_t slot) const {
        return (slots[slot].generation << kSlotBits) | static_cast<uint32_t>(slot + 1);
    }
    Slot* slotOf(VoiceId id) {
        // Undoes idOf: 1283 has low byte 3, so index 2, and 1283 >> 8 is generation 5. A low byte
        // of 0 wraps to a huge index, which the size check rejects.
        const uint32_t index = (id & ((1u << kSlotBits) - 1)) - 1;
        if (id == 0 || index >= slots.size()) return nullptr;
        Slot& s = slots[index];
        return s.busy && s.generation == (id >> kSlotBits) ? &s : nullptr;
    }
    ALuint bufferFor(const AudioClip& clip) {
        if (auto it = buffers.find(clip.serial()); it != buffers.end()) return it->second;
        ALuint buffer = 0;
        // OpenAL holds an error until it is read, so an old one is cleared here or it would be
        // blamed on this clip.
        alGetError();
        alGenBuffers(1, &buffer);
        const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto samples = clip.samples();
        alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                     clip.sampleRate());
        if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
            log::errorf("Audio: OpenAL refused clip \"{}\" (error 0x{:x}); it plays silently", clip.name(),
                        err);
            if (buffer) alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        // A refused clip is remembered as buffer 0, so later starts fail quietly instead of
        // uploading and logging again.
        buffers.emplace(clip.serial(), buffer);
        return buffer;
    }
    void release(Slot& s) {
        alSourceStop(s.source);
        // Detaching matters: OpenAL will not delete a buffer that is still attached to a source.
        alSourcei(s.source, AL_BUFFER, 0);
        s.busy = false;
        s.clipSerial = 0;
        // A new generation makes ids handed out for the old voice stale. It has 24 bits: 0xFFFFFF
        // + 1 masks to 0, which is then skipped to 1.
        s.generation = (s.generation + 1) & ((1u << (32 - kSlotBits)) - 1);
        if (s.generation == 0) s.generation = 1;
        --live;
    }
    static void applyParams(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
        // A pitch of 0 or less becomes 0.001, so the source nearly stands still.
        alSourcef(source, AL_PITCH, std::max(0.001f, p.pitch));
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& reason, int maxVoices) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        reason = "no audio device could be opened";
        return nullptr;
    }
    // At most 255, because slot + 1 has to fit the low 8 bits of a voice id.
    const int count = std::clamp(maxVoices, 1, 255);
    // Only the voices the game plays: a context left to its default makes room for 256, several
    // megabytes of mixing state that nothing would use. A source plays mono and stereo clips alike,
    // so each kind is given room for every voice.
    const ALCint attributes[] = {ALC_MONO_SOURCES, count, ALC_STEREO_SOURCES, count, 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        reason = "the audio device refused a context";
        if (impl->context) alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        return nullptr;
    }
    if (const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER)) impl->deviceName = name;
    alGetError();
    for (int i = 0; i < count; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the device has fewer voices than asked; use what it gave
        // Placed exactly at the listener, so distance never changes the gain.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        impl->slots.push_back({source});
    }
    if (impl->slots.empty()) {
        reason = "the audio device gave no sources";
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() {
    // Sources go before buffers, since attached buffers cannot be deleted, and both go while the
    // context is still current.
    for (auto& s : impl_->slots) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    for (auto& [serial, buffer] : impl_->buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

std::string OpenAlBackend::describe() const {
    return "OpenAL Soft, device \"" + impl_->deviceName + "\"";
}

VoiceId OpenAlBackend::startVoice(const AudioClip& clip, double offsetSeconds, const VoiceParams& params) {
    auto& slots = impl_->slots;
    size_t index = slots.size();
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].busy) {
            index = i;
            break;
        }
    if (index == slots.size()) return 0;
    // The buffer is fetched before the slot is touched, so a refused clip leaves the slot idle and
    // the live count unchanged.
    const ALuint buffer = impl_->bufferFor(clip);
    if (!buffer) return 0;
    Impl::Slot& s = slots[index];
    // OpenAL refuses a new buffer on a playing source, so the source is stopped first. The offset
    // is set after the buffer because it is a position within it.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
    Impl::applyParams(s.source, params);
    alSourcef(s.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offsetSeconds, 0.0, clip.length())));
    alSourcePlay(s.source);
    s.busy = true;
    s.clipSerial = clip.serial();
    ++impl_->live;
    return impl_->idOf(index);
}

void OpenAlBackend::updateVoice(VoiceId voice, const VoiceParams& params) {
    if (auto* s = impl_->slotOf(voice)) Impl::applyParams(s->source, params);
}

void OpenAlBackend::stopVoice(VoiceId voice) {
    // Stopping the same id twice is harmless: the second call finds no slot, so the live count
    // drops once.
    if (auto* s = impl_->slotOf(voice)) impl_->release(*s);
}

void OpenAlBackend::setListener(float gain) {
    alListenerf(AL_GAIN, std::max(0.0f, gain));
}

void OpenAlBackend::forgetClip(uint64_t clipSerial) {
    auto it = impl_->buffers.find(clipSerial);
    if (it == impl_->buffers.end()) return;
    // Voices still using the clip are ended first, which detaches the buffer so that it can be
    // deleted.
    for (auto& s : impl_->slots)
        if (s.busy && s.clipSerial == clipSerial) impl_->release(s);
    if (it->second) alDeleteBuffers(1, &it->second);
    impl_->buffers.erase(it);
}

int OpenAlBackend::liveVoices() const {
    return impl_->live;
}

}  // namespace kv
