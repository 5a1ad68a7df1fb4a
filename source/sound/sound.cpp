/*
 * Plays decoded buffers through OpenAL sources borrowed from a shared pool. A cache supplies the
 * buffer, Play binds it to a source and applies the stored volume, pitch and position, and later
 * calls act only while that source still holds the buffer. PlayOnce takes the same path without a
 * Sound object, and the Preload functions turn a file or stream into the record that a cache
 * keeps. The volume heard is the sound's own share times the factor of its class.
 */
#include "sound/sound.h"

#include <AL/alc.h>

#include <algorithm>

#include "core/app.h"
#include "core/dirmanager.h"
#include "core/orvik.h"
#include "graphics/assetmanager.h"
#include "resources/gamefile.h"
#include "resources/resourcemanager.h"
#include "settings/configmanager.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"

namespace {
orvik::outstream out;

// The cache a sound's record lives in: the whole run's, or the current state's.
AssetMannager* CacheFor(bool global, const char* file) {
    // The global cache needs no running state. The other choice can give null, which PlayOnce
    // turns into an empty handle.
    if (global) return GlobalAssetManager::GetInstance();
    AssetMannager* cache = app::StateAssets();
    if (cache == nullptr) out << "No current state to keep " << file << "\n";
    return cache;
}

constexpr float kVolumeUnit = 0.0078125f;  // 1/128: volumes run from 0 to 128

// Scripts may set any class; those outside the table share class 0's factor.
int ClassIndex(int classType) { return classType >= 0 && classType < Sound::kClasses ? classType : 0; }

ALint BufferOf(ALuint source) {
    ALint held = 0;
    alGetSourcei(source, AL_BUFFER, &held);
    return held;
}
}  // namespace

std::function<void(const char*)> Sound::onPlayOnce;
std::function<void(const std::string&)> Sound::onPlay;
// One flag for all sounds, read again from the settings whenever a Sound is constructed. PlayOnce
// and Preload ask the settings directly instead.
bool Sound::working = false;
float Sound::MasterVolume[Sound::kClasses] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

Sound::Sound() { working = ConfigManager::GetInstance()->IsAudioOn(); }

Sound::Sound(SoundHandle handle, const char* name) : Sound() {
    bufferData = handle;
    fileName = name;
}

Sound::Sound(const char* path, int type) : Sound() {
    Open(path);
    fileName = path;
    classType = type;
}

BufferData* Sound::Record() const { return bufferData.get(); }

// OpenAL uses 0 for no buffer, so a missing record and a record without a buffer look the same to
// callers.
ALuint Sound::BufferName() const {
    const BufferData* data = Record();
    return data != nullptr ? data->buffer : 0;
}

bool Sound::IsOpen() const { return BufferName() != 0; }

// The pool may have given the source to another sound since the last Play, which shows as a
// different buffer on it. IsOpen is asked first because a source without a buffer reports 0, which
// would otherwise match a sound that has none.
bool Sound::checkSource() {
    return source != 0 && IsOpen() && static_cast<ALuint>(BufferOf(source)) == BufferName();
}

// The flag is tested first, so no OpenAL call is made while audio is off.
bool Sound::Attached() { return working && checkSource(); }

ALint Sound::SourceState() {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool Sound::Open(std::string path) {
    // The global cache is used, so the record does not depend on a current state. The old source
    // is kept, but if the new buffer differs checkSource fails and the next Play asks the pool for
    // another.
    bufferData = GlobalAssetManager::GetInstance()->makeSound(false, path);
    fileName = path;
    return true;
}

void Sound::ApplyGain() {
    const float share = static_cast<float>(volume) * kVolumeUnit;
    // The pool is told the share without the class factor, so a later change of that factor can be
    // applied to it. Volume 64 gives a share of 0.5, and a class factor of 0.5 makes the gain
    // 0.25.
    SoundPool::GetInstance(true)->SetShare(source, share);
    alSourcef(source, AL_GAIN, share * MasterVolume[ClassIndex(classType)]);
    SoundLoader::ShowError("on volume");
}

void Sound::SetVolume(int value) {
    // A negative value keeps the stored volume and only applies it again, as Play does with -1;
    // 200 is stored as 128.
    if (value >= 0) volume = std::min(value, 128);
    if (Attached()) ApplyGain();
}

void Sound::SetPitch(float value) {
    pitch = value;
    if (Attached()) alSourcef(source, AL_PITCH, pitch);
}

void Sound::SetRepeat(bool loop) {
    // The loop choice is not stored: without an attached source it is dropped, and each Play
    // passes its own.
    if (!Attached()) return;
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    SoundLoader::ShowError("on loop");
}

void Sound::SetPosition(GenericPoint3<float> point) {
    // Stored even when no source is attached, since Play places its source from this field.
    position = point;
    if (!Attached()) return;
    alSource3f(source, AL_POSITION, position.x, position.y, position.z);
    SoundLoader::ShowError("on position");
}

void Sound::SetPosition(float seconds) {
    if (!Attached()) return;
    alSourcef(source, AL_SEC_OFFSET, seconds);
    SoundLoader::ShowError("on offset");
}

float Sound::GetPosition() {
    if (!Attached()) return 0;
    ALfloat seconds = 0;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Sound::SetClassType(int value) {
    // The value is kept as given, so GetClassType returns what was set; it is brought into range
    // only where it is used.
    classType = value;
    if (Attached()) SoundPool::GetInstance(true)->UpdateClassType(source, ClassIndex(classType));
}

float Sound::GetDuration() {
    if (!working || !IsOpen()) return -1.0f;
    const ALuint buffer = BufferName();
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    SoundLoader::ShowError("");
    // An empty or refused buffer reports zeros: no duration rather than a division by 0.
    if (bits <= 0 || channels <= 0 || frequency <= 0) return -1.0f;
    // Size is in bytes: 176400 bytes of 16-bit stereo are 1411200 / 32 = 44100 frames, one second
    // at 44100 Hz. The wider type is needed because size * 8 leaves the range of int from
    // 268435456 bytes on.
    const long long frames = static_cast<long long>(size) * 8 / (bits * channels);
    return static_cast<float>(frames) / static_cast<float>(frequency);
}

bool Sound::Play(bool loop) {
    if (!working) return false;
    if (!IsOpen()) {
        out << "No buffer loaded\n";
        return false;
    }
    if (onPlay) onPlay(fileName);
    const ALuint buffer = BufferName();
    // A source still holding the buffer restarts in place; rebinding it while it
    // plays would only be refused.
    if (!checkSource()) {
        SoundPool* pool = SoundPool::GetInstance(true);
        source = pool->GetSource(ClassIndex(classType));
        if (source == 0) {
            if (pool->RefusalTold()) out << "Cant find any source\n";
            return false;
        }
        // The buffer must be bound before the settings below, because each of them checks Attached
        // and would do nothing on a source that does not hold it yet.
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    // A source from the pool may still carry the values of its last user, so pitch, looping,
    // position and gain are all set again.
    if (Attached()) alSourcef(source, AL_PITCH, pitch);
    SetRepeat(loop);
    SetPosition(position);
    SetVolume(-1);
    // OpenAL starts a playing source again from the beginning, while a paused one continues where
    // it stopped.
    alSourcePlay(source);
    SoundLoader::ShowError("on play");
    return true;
}

void Sound::Stop() {
    // The source keeps its buffer when stopped, so the sound stays attached until the pool gives
    // the source away.
    if (Attached()) alSourceStop(source);
}

void Sound::Pause() {
    if (!Attached() || SourceState() != AL_PLAYING) return;
    alSourcePause(source);
    SoundLoader::ShowError("on pause");
}

void Sound::Resume() {
    // Every state but playing passes, so a stopped sound that is still attached starts from its
    // beginning, through Toggle as well.
    if (!Attached() || SourceState() == AL_PLAYING) return;
    alSourcePlay(source);
    SoundLoader::ShowError("");
}

void Sound::Toggle() {
    if (IsPlaying())
        Pause();
    else
        Resume();
}

bool Sound::IsPlaying() { return Attached() && SourceState() == AL_PLAYING; }

bool Sound::IsPaused() { return Attached() && SourceState() == AL_PAUSED; }

void Sound::Kill() {
    // Stopping comes first: once the handle is cleared, Attached is false and the source could no
    // longer be reached from here.
    if (Attached()) alSourceStop(source);
    bufferData = SoundHandle();
}

unsigned Sound::PlayOnce(const char* file, bool global, int volume, GenericPoint3<float> position,
                         int classType) {
    if (onPlayOnce) onPlayOnce(file);
    if (!ConfigManager::GetInstance()->IsAudioOn()) return kNothingPlayed;
    AssetMannager* cache = CacheFor(global, file);
    const SoundHandle handle = cache != nullptr ? cache->makeSound(false, file) : SoundHandle();
    // Also covers the missing cache, whose handle is empty.
    if (!handle.loaded()) {
        out << "Cannot play " << file << " because no source\n";
        return kNothingPlayed;
    }
    const int type = ClassIndex(classType);
    SoundPool* pool = SoundPool::GetInstance(true);
    const ALuint source = pool->GetSource(type);
    if (source == 0) {
        if (pool->RefusalTold()) out << "No source\n";
        return kNothingPlayed;
    }
    const ALuint buffer = handle.get()->buffer;
    // Out-of-range volumes are clamped: 300 plays as 128 and -5 is silent, unlike SetVolume, where
    // a negative value keeps the old one.
    const float share = static_cast<float>(std::clamp(volume, 0, 128)) * kVolumeUnit;
    pool->SetShare(source, share);
    SoundLoader::ShowError("");
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    SoundLoader::ShowError("");
    alSource3f(source, AL_POSITION, position.x, position.y, position.z);
    SoundLoader::ShowError("");
    alSourcef(source, AL_GAIN, share * MasterVolume[type]);
    SoundLoader::ShowError("");
    // Pitch and looping are reset because the source may have served a sound that changed them.
    alSourcef(source, AL_PITCH, 1.0f);
    SoundLoader::ShowError("");
    alSourcei(source, AL_LOOPING, AL_FALSE);
    SoundLoader::ShowError("");
    alSourcePlay(source);
    SoundLoader::ShowError("");
    return buffer;
}

// Undoes the scaling of SetMasterVolume: a factor of 0.5 reads as 64. A class outside the table
// reads class 0 here, whereas the setter refuses it.
float Sound::GetMasterVolume(int classType) { return MasterVolume[ClassIndex(classType)] * 128; }

bool Sound::SetMasterVolume(unsigned char value, int classType) {
    if (classType == -1) {
        for (int c = 0; c < kClasses; ++c) SetMasterVolume(value, c);
        return true;
    }
    if (classType < 0 || classType >= kClasses) {
        out << "No sound class " << classType << "\n";
        return false;
    }
    // Each source keeps its own share, so a factor of 0 and back loses nothing.
    const float factor = static_cast<float>(value) * kVolumeUnit;
    // Values above 128 amplify: 255 gives a factor of about 1.99.
    SoundPool::GetInstance(true)->Rescale(classType, factor);
    MasterVolume[classType] = factor;
    return true;
}

namespace {
// A plain file by its path, else under the program's folder; null when neither opens.
// Archive paths never come here: the resources hand out their streams (Preload).
SDL_RWops* OpenPlainFile(const std::string& path) {
    // A relative path is tried as it stands first, so a file found that way wins over one of the
    // same name in the program's folder.
    if (SDL_RWops* stream = OpenRegularFile(path)) return stream;
    if (DirManager::IsAbsolutePath(path)) return nullptr;
    char* base = SDL_GetBasePath();
    if (base == nullptr) return nullptr;
    // SDL ends the base path with a separator, so the two parts are simply joined. The copy is
    // made before SDL's own string is freed.
    const std::string full = std::string(base) + path;
    SDL_free(base);
    return OpenRegularFile(full);
}
}  // namespace

BufferData* Sound::Preload(std::string path) {
    if (!ConfigManager::GetInstance()->IsAudioOn()) return nullptr;
    SDL_RWops* stream = nullptr;
    if (DirManager::IsArchivePath(path)) {
        stream = ResourceManager::GetInstance()->GetFile(path);
        if (stream == nullptr) {
            out << "Cannot load " << path << ". file not found\n";
            return nullptr;
        }
    } else {
        // Decoded from the stream found, wherever it was found.
        stream = OpenPlainFile(path);
        if (stream == nullptr) return nullptr;
    }
    BufferData* data = Preload(stream, path);
    SDL_RWclose(stream);
    return data;
}

BufferData* Sound::Preload(SDL_RWops* stream, std::string) {
    if (!ConfigManager::GetInstance()->IsAudioOn() || stream == nullptr) return nullptr;
    // The kind is read where decoding starts, at the beginning.
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    char kind[3] = {0, 0, 0};
    // A stream shorter than three bytes leaves zeros in the rest, so it fails the Ogg test and
    // goes to the WAV loader, as does everything else that does not begin with these letters.
    for (char& byte : kind) SDL_RWread(stream, &byte, 1, 1);
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    if (kind[0] == 'O' && kind[1] == 'g' && kind[2] == 'g') return SoundLoader::loadOggFileRW(stream);
    return SoundLoader::loadWavFileRW(stream);
}
