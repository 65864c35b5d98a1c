/*
 * Builds a whole RIFF/WAVE file in memory. encodeWav works out every chunk size first, then
 * appends the "fmt ", "bext", "junk" and "data" chunks in that order through a small Writer that
 * emits little-endian integers, fixed-width text and runs of zeros.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ResGen
{
    namespace
    {
        struct Writer
        {
            std::vector<char>& out;

            void bytes (const char* text, size_t count) { out.insert (out.end(), text, text + count); }
            void tag (const char* fourCC) { bytes (fourCC, 4); }

            void u16 (std::uint32_t v) { for (int i = 0; i < 2; ++i) out.push_back ((char) ((v >> (8 * i)) & 0xff)); }
            void u32 (std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back ((char) ((v >> (8 * i)) & 0xff)); }

            // A fixed-width text field, zero-padded.
            void field (const std::string& text, size_t width)
            {
                // Text longer than width is cut with no terminator and shorter text is
                // zero-filled, so the field always takes exactly width bytes.
                const auto n = std::min (text.size(), width);
                bytes (text.data(), n);
                out.insert (out.end(), width - n, 0);
            }

            void zeros (size_t count) { out.insert (out.end(), count, 0); }
        };
    }

    std::vector<char> encodeWav (const std::vector<double>& samples, double sampleRate, const std::string& description)
    {
        constexpr int bytesPerSample = 3;
        const auto rate = (std::uint32_t) sampleRate;
        const auto dataSize = (std::uint32_t) (samples.size() * bytesPerSample);
        // RIFF chunks must have even length: an odd data size, e.g. 4095 * 3 = 12285, gets one pad
        // byte that dataSize leaves out but riffSize counts.
        const auto pad = dataSize % 2;
        // riffSize counts everything after its own field: for 4096 samples, 4 + 24 + 610 + 82 +
        // 12296 = 13016, and the file is 8 bytes more.
        const auto riffSize = 4 + (8 + 16) + (8 + bextChunkSize) + (8 + junkChunkSize) + (8 + dataSize + pad);

        std::vector<char> out;
        out.reserve (riffSize + 8);
        Writer w { out };

        w.tag ("RIFF"); w.u32 (riffSize); w.tag ("WAVE");

        w.tag ("fmt "); w.u32 (16);
        w.u16 (1);                                  // PCM
        w.u16 (1);                                  // mono
        w.u32 (rate);
        w.u32 (rate * bytesPerSample);
        w.u16 (bytesPerSample);
        w.u16 (8 * bytesPerSample);

        const auto bextStart = out.size();
        w.tag ("bext"); w.u32 (bextChunkSize);
        w.field (description, 256);                 // Description
        w.field ("Corvella Audio", 32);             // Originator
        w.field ("CA Lutora", 32);                  // OriginatorReference
        w.zeros (10 + 8);                           // OriginationDate, OriginationTime: none, so builds repeat
        w.u32 (0); w.u32 (0);                       // TimeReference
        w.u16 (1);                                  // Version
        w.zeros (64 + 5 * 2 + 180);                 // UMID, loudness fields, reserved
        // The fields written above add up to 256 + 32 + 32 + 18 + 8 + 2 + 254 = 602 bytes; the
        // resize holds the chunk to bextChunkSize either way, zero-filling or cutting.
        out.resize (bextStart + 8 + bextChunkSize, 0);

        w.tag ("junk"); w.u32 (junkChunkSize); w.zeros (junkChunkSize);

        w.tag ("data"); w.u32 (dataSize);

        for (auto s : samples)
        {
            // Scaling by 2^23 and clamping turns +1.0 into 8388607 instead of letting it wrap to a
            // negative value, and -1.0 into -8388608; the three low bytes of the two's-complement
            // value form the 24-bit sample.
            const auto v = (std::int32_t) std::clamp (std::lround (s * 8388608.0), -8388608l, 8388607l);
            const auto u = (std::uint32_t) v;
            out.push_back ((char) (u & 0xff));
            out.push_back ((char) ((u >> 8) & 0xff));
            out.push_back ((char) ((u >> 16) & 0xff));
        }

        w.zeros (pad);
        return out;
    }
}
