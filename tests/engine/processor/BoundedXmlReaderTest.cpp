// The bounded reader gives exactly the tree JUCE's reader gives for every document within the
// bounds, so that every preset, state and settings file loads as it always did: the factory
// presets, what the plug-in writes, and documents that lean on JUCE's reading rules (its
// entities, whitespace, comments, CDATA, encodings and the slips it lets pass).
#include "engine/LutoraAudioProcessor.h"
#include "engine/processor/BoundedXmlReader.h"
#include "engine/processor/PresetFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
    juce::String treeText (const std::unique_ptr<juce::XmlElement>& document)
    {
        return document == nullptr ? juce::String ("(no document)") : document->toString();
    }

    juce::MemoryBlock utf16 (const juce::String& text, bool bigEndian)
    {
        juce::MemoryOutputStream out;
        const auto wide = text.toUTF16();

        for (auto c : { (juce::juce_wchar) 0xfeff })
            bigEndian ? out.writeShortBigEndian ((short) c) : out.writeShort ((short) c);

        for (auto p = wide; ! p.isEmpty(); ++p)
            bigEndian ? out.writeShortBigEndian ((short) *p) : out.writeShort ((short) *p);

        return out.getMemoryBlock();
    }

    const char* const texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Lutora version=\"1.0.7\">\r\n  <PARAM id=\"InLevel\" value=\"-6\"/>\r\n</Lutora>\r\n",
        "<R a=\"1\" b='2' c=\"tab\there\nline &#13;&#10;&#9;\">  <c>text &amp; &lt;more&gt; &#65;&#x42; &QUOT;&Apos;</c>  </R>",
        "<!-- before --><?pi x?>\n<R><!-- c --><a/>text<!-- in text -->more<?pi?><b/>after</R>",
        "<R><![CDATA[ <raw> & ]]>  <![CDATA[]]> x <![CDATA[y]]></R>",
        "<R>\r\n x\r y \r\n<a>  </a>\n\t</R>",
        "<R a=\"&foo;&#zz;\"><b>&bar;</b>&#0;&#x110000;&#99999999999999;</R>",
        "<R><a></b>text</R>trailing <junk",
        "<R a=1><b/></R>",
        "<R a=\"1\" a=\"2\"/>",
        "< R  a = \"1\" ><b\n/></R>",
        "<x:R xmlns:x=\"urn:x\"><x:a x:b=\"c\"/></x:R>",
        "<\xce\xa1\xce\xb9\xce\xb6\xce\xb1 \xce\xb1=\"\xe0\xb8\x81\xe0\xb8\xb2\xe0\xb8\xa3\">\xe0\xa4\x85\xe0\xa4\x82 e\xcc\x81</\xce\xa1\xce\xb9\xce\xb6\xce\xb1>",
        "<R><a>unclosed",
        "<R",
        "<R/",
        "<R a=\"unterminated",
        "text only",
        "",
        "   ",
        "<R>&amp</R>",
        "<PROPERTIES><VALUE name=\"MidiCCXML\"><PARAMETERS_CC ch=\"5\"><PARAMETER name=\"InLevel\" number=\"7\"/></PARAMETERS_CC></VALUE>"
        "<VALUE name=\"path\" val=\"/home/user/\xce\xb1.xml\"/></PROPERTIES>",
    };

    // A Latin-1 preset, characters cut off inside attributes, stray bytes after the document.
    const char* const notUtf8[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Lutora name=\"Caf\xe9 Strum\"><PARAM id=\"Comp\" value=\"1\"/></Lutora>",
        "<R a=\"\xe2\x82x\" b='\xc3(' c=\"\xf0\x9f\x8e\xa0\"><d e=\"\xe9" "ab\"/></R>",
        "<R a=\"1\"/>\xff\xfe",
        "<R>x</R>\xe9",
    };
}

TEST (BoundedXmlReader, ADocumentWithinTheBoundsReadsAsJucesReaderReadsIt)
{
    TemporaryHome home;
    const auto file = home.root().getChildFile ("document.xml");

    auto compareFile = [&] (const juce::MemoryBlock& bytes, const juce::String& what)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_EQ (treeText (CA::BoundedXmlReader::parseFile (file).document), treeText (juce::parseXML (file))) << what;
    };

    for (auto* text : texts)
    {
        const auto string = juce::String::fromUTF8 (text);
        EXPECT_EQ (treeText (CA::BoundedXmlReader::read (string)), treeText (juce::parseXML (string))) << text;

        compareFile (juce::MemoryBlock (text, std::strlen (text)), juce::String ("file: ") + text);
        compareFile (utf16 (string, false), juce::String ("UTF-16 LE: ") + text);
        compareFile (utf16 (string, true), juce::String ("UTF-16 BE: ") + text);

        juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
        marked.append (text, std::strlen (text));
        compareFile (marked, juce::String ("UTF-8 with its mark: ") + text);
    }

    // Text that is not UTF-8, where JUCE's reader stays within it: read as JUCE reads it.
    for (auto* text : notUtf8)
    {
        const auto string = juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + std::strlen (text)));
        EXPECT_EQ (treeText (CA::BoundedXmlReader::read (string)), treeText (juce::parseXML (string))) << text;
        compareFile (juce::MemoryBlock (text, std::strlen (text)), juce::String ("file: ") + text);
    }

    ASSERT_TRUE (file.replaceWithData (notUtf8[0], std::strlen (notUtf8[0])));
    const auto latin1 = CA::PresetFile::read (file, "Lutora");
    ASSERT_NE (latin1, nullptr);
    EXPECT_EQ (latin1->getStringAttribute ("name"), "Caf\t Strum");
    EXPECT_NE (latin1->getChildByAttribute ("id", "Comp"), nullptr);

    // A character cut off by the end of the text, where JUCE's reader would step past it.
    for (const char* cutOff : { "<R>x\xf0", "<R>x\xe2\x82", "<R a=\"x\xe2", "<R a=\"x\xc3\x80\xf4\x8f\xbf" })
    {
        ASSERT_TRUE (file.replaceWithData (cutOff, std::strlen (cutOff)));
        EXPECT_EQ (CA::BoundedXmlReader::parseFile (file).document, nullptr) << cutOff;
    }

    for (const auto& preset : juce::File (LUTORA_SOURCE_DIR).getChildFile ("resources/presets").findChildFiles (juce::File::findFiles, false, "*.xml"))
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (preset.loadFileAsData (bytes));
        compareFile (bytes, preset.getFileName());
    }

    // What the plug-in writes: a state, a preset, the settings with both MIDI maps.
    LutoraAudioProcessor processor;
    processor.setMidiParameterCC ("InLevel", 7);
    processor.setMidiChannel (3);
    processor.setProgramChangePath (5, "/home/user/Presets/\xce\xb1 & <b>.xml");
    juce::MemoryBlock settings;
    ASSERT_TRUE (home.settingsFile().loadFileAsData (settings));
    compareFile (settings, "settings file");

    const auto state = processor.createStateXml()->toString();
    EXPECT_EQ (treeText (CA::BoundedXmlReader::read (state)), treeText (juce::parseXML (state)));
    ASSERT_TRUE (CA::PresetFile::write (*processor.createStateXml(), file).wasOk());
    EXPECT_EQ (treeText (CA::PresetFile::read (file, "Lutora")), treeText (juce::parseXML (file)));
}
