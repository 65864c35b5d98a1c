#include "hosting/ResponseFileDecoder.h"

#include <FLAC/stream_decoder.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>

namespace CA
{
bool ResponseFileDecoder::decodeFirstChannel (const juce::File& file, Codec codec, juce::int64 limit, std::vector<float>& firstChannel)
{
    firstChannel.clear();
    return codec == Codec::flac ? decodeFlac (file, limit, firstChannel) : decodeOggVorbis (file, limit, firstChannel);
}

bool ResponseFileDecoder::decodeFlac (const juce::File& file, juce::int64 limit, std::vector<float>& firstChannel)
{
    struct Target
    {
        std::vector<float>& samples;
        juce::int64 limit;
        bool afterError = false, again = false;
        std::vector<juce::int64> silentAfterError;   // the first samples of frames to decode again
    } target { firstChannel, limit, false, false, {} };

    auto* decoder = FLAC__stream_decoder_new();

    if (decoder == nullptr)
        return false;

    const auto onFrame = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const* channels, void* data)
    {
        auto& t = *static_cast<Target*> (data);
        // libFLAC gives every frame its first sample's number, also where the stream counts frames.
        const auto first = (juce::int64) frame->header.number.sample_number;
        const auto end = juce::jmin (t.limit, first + (juce::int64) frame->header.blocksize);

        if (end > (juce::int64) t.samples.size())
            t.samples.resize ((size_t) end, 0.0f);

        // The level JUCE's reader gives: the sample moved to the top of 32 bits, over 0x7fffffff.
        // Multiplied rather than shifted, as a negative sample must not be shifted left.
        const auto scale = std::ldexp (1.0f, 32 - (int) frame->header.bits_per_sample) * (1.0f / (float) 0x7fffffff);
        auto silent = true;

        for (auto i = first; i < end; ++i)
        {
            t.samples[(size_t) i] = (float) channels[0][i - first] * scale;
            silent = silent && channels[0][i - first] == 0;
        }

        if (t.again)
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;

        if (t.afterError && silent)
            t.silentAfterError.push_back (first);
        else
            t.afterError = false;

        return (juce::int64) t.samples.size() < t.limit ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                        : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    };
    // A frame whose check sum fails comes as silence, one that cannot be found does not come:
    // either way its place stays silent and the decoder goes on with the next frame.
    const auto onError = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        static_cast<Target*> (data)->afterError = true;
    };

    const auto opened = FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), onFrame, nullptr, onError, &target)
                            == FLAC__STREAM_DECODER_INIT_STATUS_OK;

    if (opened)
    {
        FLAC__stream_decoder_process_until_end_of_stream (decoder);

        // Finding its way back after a damaged frame, libFLAC also gives the next one, which it
        // decodes, as silence: a seek to each silent frame there reads it on its own. A seek to
        // a frame that cannot be decoded fails and leaves the silence.
        target.again = true;

        for (const auto first : target.silentAfterError)
        {
            FLAC__stream_decoder_flush (decoder);   // out of an abort or a failed seek
            FLAC__stream_decoder_seek_absolute (decoder, (FLAC__uint64) first);
        }
    }

    FLAC__stream_decoder_delete (decoder);
    return opened;
}

bool ResponseFileDecoder::decodeOggVorbis (const juce::File& file, juce::int64 limit, std::vector<float>& firstChannel)
{
    OggVorbis_File ogg;

    if (ov_fopen (file.getFullPathName().toRawUTF8(), &ogg) != 0)
        return false;

    // Every link must play as the first does: the response keeps one rate, and channels that
    // come and go cannot be read as one stream.
    const auto* first = ov_info (&ogg, 0);
    auto usable = first != nullptr;

    for (long link = 1; usable && link < ov_streams (&ogg); ++link)
    {
        const auto* info = ov_info (&ogg, (int) link);
        usable = info != nullptr && info->channels == first->channels && info->rate == first->rate;
    }

    // Opening a chain, libvorbisfile places itself past a first link whose audio fits on one
    // page; from the first byte it reads every link. Should a link still be passed over, all
    // that follows would come early: every link must come, in order.
    usable = usable && ov_raw_seek (&ogg, 0) == 0;
    int lastLink = -1;

    while (usable && (juce::int64) firstChannel.size() < limit)
    {
        float** pcm = nullptr;
        int link = 0;
        const auto wanted = (int) juce::jmin ((juce::int64) 4096, limit - (juce::int64) firstChannel.size());
        const auto decoded = ov_read_float (&ogg, &pcm, wanted, &link);

        if (decoded == 0)
        {
            usable = lastLink == (int) ov_streams (&ogg) - 1;
            break;
        }

        // A hole (a page missing or damaged) or a stream that cannot be read on: what follows
        // would come too early, so nothing of the file is taken.
        usable = decoded > 0 && (link == lastLink || link == lastLink + 1);
        lastLink = link;

        if (usable)
            firstChannel.insert (firstChannel.end(), pcm[0], pcm[0] + decoded);
    }

    ov_clear (&ogg);
    return usable;
}
}
