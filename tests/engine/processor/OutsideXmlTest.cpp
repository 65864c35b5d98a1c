// XML that comes from outside, through every reader a user or host reaches: a preset file, a
// host's saved state, the settings file. However a document hides its depth (quotes, entities,
// comments, CDATA, processing instructions, a document type, another encoding), no reader
// crashes on it, and a document beyond the bounds is refused as an unreadable one. Each case runs
// in a child process, so that a crash fails only its own case.
#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/PresetFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    std::string repeated (const std::string& text, int times)
    {
        std::string result;
        result.reserve (text.size() * (size_t) times);

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    // A document with the given root and one element the reader must find in it when it loads.
    using Document = std::function<std::string (const std::string& root, const std::string& known)>;

    struct Trick
    {
        const char* name;
        Document document;
        bool loads;
        bool utf16 = false;   // written in UTF-16 with its byte-order mark
        int secondsAtMost = 120;   // longer than this, and the reader hangs
    };

    std::string nested (int depth)
    {
        return repeated ("<a>", depth) + repeated ("</a>", depth);
    }

    const Trick tricks[] = {
        { "300,000 elements nested", [] (auto& r, auto& k) { return "<" + r + ">" + k + repeated ("<a>", 300000); }, false },
        { "an entity that swallows a double quote",
          [] (auto& r, auto& k) { return "<" + r + " x=\"&\"';\">" + k + repeated ("<b>", 340000); }, false },
        { "an entity that swallows a single quote",
          [] (auto& r, auto& k) { return "<" + r + " x='&'\";'>" + k + repeated ("<b>", 340000); }, false },
        { "closing tags inside attribute values",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + repeated ("<a b=\"/>\" c='</a>'>", 100000); }, false },
        { "closing tags inside comments",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + repeated ("<a><!-- </a> -->", 100000); }, false },
        { "closing tags inside CDATA",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + repeated ("<a><![CDATA[</a>]]>", 100000); }, false },
        { "closing tags inside processing instructions",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + repeated ("<a><?pi </a>?>", 100000); }, false },
        { "elements inside an unknown entity",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + "&" + repeated ("<b>", 300000) + ";</" + r + ">"; }, false },
        { "a document type whose entity holds the elements",
          [] (auto& r, auto& k) { return "<!DOCTYPE " + r + " [<!ENTITY e \"" + repeated ("<b>", 300000) + "\">]><" + r + ">" + k + "&e;</" + r + ">"; }, false },
        { "a processing instruction with text after it",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + "text<?pi?>text</" + r + ">"; }, false },
        { "300,000 elements nested, in UTF-16",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + repeated ("<a>", 300000); }, false, true },
        { "64 elements deep", [] (auto& r, auto& k) { return "<" + r + ">" + k + nested (63) + "</" + r + ">"; }, true },
        { "65 elements deep", [] (auto& r, auto& k) { return "<" + r + ">" + k + nested (64) + "</" + r + ">"; }, false },
        { "a 4 MB attribute",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + "<c v=\"" + std::string (4 << 20, 'x') + "\"/></" + r + ">"; }, true },
        { "1 MiB of '&' with no ';' after them",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + std::string (1 << 20, '&'); }, false, false, 20 },
        { "more than 64 MiB",
          [] (auto& r, auto& k) { return "<" + r + ">" + k + std::string ((64 << 20) + 1, ' ') + "</" + r + ">"; }, false },
    };

    juce::MemoryBlock bytesOf (const Trick& trick, const std::string& text)
    {
        if (! trick.utf16)
            return { text.data(), text.size() };

        juce::MemoryOutputStream out;
        out.writeShort ((short) 0xfeff);

        for (auto c : text)
            out.writeShort ((short) (unsigned char) c);

        return out.getMemoryBlock();
    }

    // Runs the check in a child process: whether it answered as expected, or how it ended. A
    // child that has not ended in time hangs.
    juce::String inChildProcess (const std::function<bool()>& check, int secondsAtMost)
    {
        const auto child = ::fork();

        if (child == 0)
        {
            const rlimit noCore { 0, 0 };
            ::setrlimit (RLIMIT_CORE, &noCore);
            ::_exit (check() ? 0 : 3);
        }

        if (child < 0)
            return "no child process";

        int status = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) secondsAtMost * 1000;

        while (::waitpid (child, &status, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
            {
                ::kill (child, SIGKILL);
                ::waitpid (child, &status, 0);
                return "hung";
            }

            juce::Thread::sleep (5);
        }

        if (WIFSIGNALED (status))
            return "crashed with signal " + juce::String (WTERMSIG (status));

        if (WEXITSTATUS (status) == 3)
            return "answered wrong";

        return WEXITSTATUS (status) == 0 ? "as expected" : "ended with " + juce::String (WEXITSTATUS (status));
    }

    float inputLevel (LutoraAudioProcessor& processor)
    {
        return processor.valueTreeState.getRawParameterValue ("InLevel")->load();
    }

    // Each reader with the element it must find in a document that loads.
    struct Reader
    {
        const char* name;
        const char* root;
        const char* known;
        std::function<bool (const juce::File& written, const juce::MemoryBlock& bytes, bool loads)> check;
    };

    const Reader readers[] = {
        { "preset file", "Lutora", "<PARAM id=\"InLevel\" value=\"-7\"/>",
          [] (const juce::File& written, const juce::MemoryBlock&, bool loads)
          {
              const auto document = CA::PresetFile::read (written, "Lutora");
              return (document != nullptr && document->getChildByAttribute ("id", "InLevel") != nullptr) == loads;
          } },
        { "saved state", "Lutora", "<PARAM id=\"InLevel\" value=\"-7\"/>",
          [] (const juce::File&, const juce::MemoryBlock& bytes, bool loads)
          {
              LutoraAudioProcessor processor;
              const auto before = processor.createStateXml()->toString();
              // Laid out as the plug-in writes a state: magic, length, the text as it is.
              juce::MemoryOutputStream block;
              block.write ("VC2!", 4);
              block.writeInt ((int) bytes.getSize());
              block.write (bytes.getData(), bytes.getSize());
              block.writeByte (0);
              processor.setStateInformation (block.getData(), (int) block.getDataSize());

              if (loads)
                  return inputLevel (processor) == -7.0f;

              return processor.createStateXml()->toString() == before;
          } },
        { "settings file", "PROPERTIES", "<VALUE name=\"MidiCCXML\"><PARAMETERS_CC ch=\"5\"/></VALUE>",
          [] (const juce::File&, const juce::MemoryBlock&, bool loads)
          {
              LutoraAudioProcessor processor;
              return (processor.getMidiChannel() == 5) == loads;
          } },
    };
}

TEST (OutsideXml, EveryTrickIsReadWithinTheBoundsOrRefusedWithoutACrashByEveryReader)
{
    TemporaryHome home;
    const auto preset = home.documents().getChildFile ("trick.xml");
    ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());

    for (const auto& reader : readers)
    {
        for (const auto& trick : tricks)
        {
            const auto bytes = bytesOf (trick, trick.document (reader.root, reader.known));
            const auto written = juce::String (reader.root) == "PROPERTIES" ? home.settingsFile() : preset;
            ASSERT_TRUE (written.replaceWithData (bytes.getData(), bytes.getSize()));

            EXPECT_EQ (inChildProcess ([&] { return reader.check (written, bytes, trick.loads); }, trick.secondsAtMost), "as expected")
                << reader.name << ", " << trick.name << (trick.loads ? " (loads)" : " (refused)");
        }
    }
}

// The framework reads some documents by itself, with its own reader: the stand-alone
// application's settings file among them. A document nested too deep for the stack is refused
// there too, as an unreadable one, and one within the bound still loads.
TEST (OutsideXml, TheFrameworksOwnReaderRefusesElementsNestedTooDeepWithoutACrash)
{
    TemporaryHome home;
    const auto file = home.root().getChildFile ("CA Lutora.settings");
    const std::string known = "<VALUE name=\"known\" val=\"1\"/>";

    struct Document
    {
        const char* name;
        std::string text;
        bool loads;
    };

    const Document documents[] = {
        { "300,000 elements nested", "<PROPERTIES>" + known + repeated ("<a>", 300000), false },
        { "256 elements deep", "<PROPERTIES>" + known + nested (255) + "</PROPERTIES>", true },
        { "257 elements deep", "<PROPERTIES>" + known + nested (256) + "</PROPERTIES>", false },
    };

    const std::pair<const char*, std::function<bool()>> readers[] = {
        { "XML document", [&] { return juce::parseXML (file) != nullptr; } },
        { "properties file", [&]
          {
              juce::PropertiesFile::Options options;
              options.storageFormat = juce::PropertiesFile::storeAsXML;
              return juce::PropertiesFile (file, options).containsKey ("known");
          } },
    };

    for (const auto& document : documents)
    {
        ASSERT_TRUE (file.replaceWithData (document.text.data(), document.text.size()));

        for (const auto& [name, loads] : readers)
            EXPECT_EQ (inChildProcess ([&] { return loads() == document.loads; }, 20), "as expected")
                << name << ", " << document.name << (document.loads ? " (loads)" : " (refused)");
    }
}
