// synth SOUNDS.txt OUTDIR: writes the sample data's synthesised sounds (16-bit mono WAV) into
// OUTDIR/VSound and its cursor pictures (32 x 32 TGA with alpha) into OUTDIR/UI/Cursor.
// Everything is made from numbers here: no recorded sound, no copied picture.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int SAMPLE_RATE = 22050;

// WAV numbers are little-endian. Shifting the value, rather than copying its memory, gives that
// order on any host: 0x1234 becomes 34 12.
void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

// Opening a stream does not create folders, so they are made first; a sound's name may therefore
// contain subfolders.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The 36 counts what follows the RIFF size field apart from the samples: 4 bytes of "WAVE", 24 of
// the format chunk and 8 of the data chunk's head. 100 samples give 200 data bytes, a RIFF size of
// 236 and a file of 244.
std::string MakeWav(const std::vector<int16_t>& samples)
{
    std::string out = "RIFF";
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, SAMPLE_RATE);
    // Bytes per second, then bytes per sample frame and bits per sample. The three must agree with
    // the mono 16-bit layout.
    PutU32(out, SAMPLE_RATE * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (int16_t s : samples)
        PutU16(out, static_cast<uint16_t>(s));
    return out;
}

// One note with a short attack and release so nothing clicks.
void AddNote(std::vector<int16_t>& samples, double freq, int ms, const std::string& wave, int loudness,
             uint32_t& noise)
{
    int n = SAMPLE_RATE * ms / 1000;
    // The ramp is 110 samples, about 5 ms, or a quarter of a shorter note so that attack and
    // release cannot overlap: 10 ms is 220 samples with ramps of 55.
    int ramp = std::min(n / 4, SAMPLE_RATE / 200);
    // Loudness is a percentage. At 100 the peak is 32000, which still fits 16 bits.
    double amp = 32000.0 * loudness / 100.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double phase = std::fmod(t * freq, 1.0);
        double v = 0.0;
        // A frequency of 0 is a rest: v stays 0, but the samples are still added, so the pause
        // keeps its length. Noise needs a frequency above 0 too, though its pitch has no effect.
        if (freq > 0) {
            if (wave == "square")
                v = phase < 0.5 ? 1.0 : -1.0;
            else if (wave == "saw")
                v = 2.0 * phase - 1.0;
            else if (wave == "noise") {
                // The upper bits, 0..32767, are scaled to -1..1. The state belongs to the caller,
                // so a following noise note continues the sequence instead of repeating it.
                noise = noise * 1103515245u + 12345u;
                v = static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
            } else
                v = std::sin(2.0 * M_PI * phase);
        }
        double env = 1.0;
        if (ramp > 0 && i < ramp)
            env = static_cast<double>(i) / ramp;
        else if (ramp > 0 && i > n - ramp)
            env = static_cast<double>(n - i) / ramp;
        samples.push_back(static_cast<int16_t>(v * env * amp));
    }
}

// A line holds a name, notes as frequency:milliseconds, a waveform and an optional loudness.
// "click.wav 880:60 0:20 660:80 sine 40" gives 1323 + 441 + 1764 = 3528 samples. A bad line stops
// the run, but files from the lines before it stay written.
bool MakeSounds(const std::string& listPath, const std::filesystem::path& outDir)
{
    std::ifstream in(listPath);
    if (!in) {
        std::fprintf(stderr, "synth: cannot read %s\n", listPath.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line);
        std::string name, token;
        ss >> name;
        std::vector<std::pair<double, int>> notes;
        std::string wave;
        int loudness = 50;
        while (ss >> token) {
            // The first token without a colon is the waveform and ends the notes. If nothing
            // follows it, the loudness stays at 50. AddNote draws a sine for a name it does not
            // know.
            auto colon = token.find(':');
            if (colon == std::string::npos) {
                wave = token;
                ss >> loudness;
                break;
            }
            notes.emplace_back(std::stod(token.substr(0, colon)), std::stoi(token.substr(colon + 1)));
        }
        if (name.empty() || notes.empty() || wave.empty()) {
            std::fprintf(stderr, "synth: %s:%d: name, notes and waveform expected\n", listPath.c_str(), lineNo);
            return false;
        }
        std::vector<int16_t> samples;
        // Seeded anew for each sound, so a sound's noise does not depend on its place in the list.
        uint32_t noise = 1;
        for (auto [freq, ms] : notes)
            AddNote(samples, freq, ms, wave, loudness, noise);
        std::string rel = name;
        for (char& c : rel) {
            if (c == '\\')
                c = '/';
        }
        if (!WriteFile(outDir / rel, MakeWav(samples)))
            return false;
    }
    return true;
}

// A 32 x 32 picture with alpha, drawn by a function of the pixel.
struct Rgba {
    uint8_t r, g, b, a;
};

// The zeroed header means no image ID and no colour map. Pixels must be w * h in number, rows from
// the top, and are stored as blue, green, red, alpha. A 32 x 32 picture takes 18 + 4096 bytes.
std::string MakeTga(const std::vector<Rgba>& pixels, int w, int h)
{
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<char>(w & 0xFF);
    out[13] = static_cast<char>(w >> 8);
    out[14] = static_cast<char>(h & 0xFF);
    out[15] = static_cast<char>(h >> 8);
    out[16] = 32;
    out[17] = 0x28;  // top-left origin, 8 alpha bits
    for (const Rgba& p : pixels) {
        out.push_back(static_cast<char>(p.b));
        out.push_back(static_cast<char>(p.g));
        out.push_back(static_cast<char>(p.r));
        out.push_back(static_cast<char>(p.a));
    }
    return out;
}

// The rim test also asks about neighbours outside the picture, so inside must accept coordinates
// from -1 to 32. A shape that touches the border has no rim on that side.
template <typename Inside>
std::vector<Rgba> DrawShape(Inside inside, Rgba fill)
{
    const int size = 32;
    std::vector<Rgba> px(size * size, Rgba{0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (inside(x, y)) {
                px[y * size + x] = fill;
                continue;
            }
            // A dark rim one pixel around the shape keeps it readable on any ground.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (inside(x + dx, y + dy))
                        px[y * size + x] = Rgba{20, 16, 10, 255};
                }
            }
        }
    }
    return px;
}

bool MakeCursors(const std::filesystem::path& outDir)
{
    const Rgba gold{240, 200, 90, 255};
    // Integer division steps the slanted edge. Down to row 14 the extra y / 3 widens the head, to
    // x = 12 there; row 15 drops back to x = 8, which forms the narrower tail.
    auto arrow = [](int x, int y) { return x >= 1 && y >= 1 && y <= 20 && x <= y / 2 + 1 + (y > 14 ? 0 : y / 3); };
    auto hand = [](int x, int y) {
        bool finger = x >= 7 && x <= 10 && y >= 1 && y <= 14;
        bool palm = x >= 5 && x <= 18 && y >= 11 && y <= 24;
        // The remainder test leaves out columns 11, 14 and 17, which shows as gaps between the
        // fingers in rows 8 to 10. From row 11 on the palm fills them.
        bool knuckles = x >= 11 && x <= 18 && y >= 8 && y <= 12 && (x % 3) != 2;
        return finger || palm || knuckles;
    };
    auto beam = [](int x, int y) {
        bool stem = x >= 7 && x <= 8 && y >= 2 && y <= 21;
        bool caps = (y == 1 || y == 22) && x >= 4 && x <= 11;
        return stem || caps;
    };
    return WriteFile(outDir / "Cursor/Arrow.tga", MakeTga(DrawShape(arrow, gold), 32, 32)) &&
           WriteFile(outDir / "Cursor/Hand.tga", MakeTga(DrawShape(hand, gold), 32, 32)) &&
           WriteFile(outDir / "Cursor/Text.tga", MakeTga(DrawShape(beam, Rgba{250, 250, 250, 255}), 32, 32));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOUNDS.txt OUTDIR\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[2];
    // The cursors are drawn only after the sounds have succeeded.
    if (!MakeSounds(argv[1], out / "VSound") || !MakeCursors(out / "UI"))
        return 1;
    return 0;
}
