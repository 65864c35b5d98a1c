/*
 * Parses XML text, or a file, into a juce::XmlElement tree, and refuses input that is too large,
 * nested too deep, carries a document type or is malformed, with the reason in Result::problem.
 * parse checks the text's UTF-8 size against the limit. parseFile opens the path itself, refuses
 * anything but a regular file, reads at most one byte past the limit and picks the encoding by
 * byte-order mark. Both hand the text to a fresh Reader, which walks it with the same character
 * steps as JUCE's reader. Each start tag's exact text goes to juce::XmlDocument to build the
 * element, while nesting is kept on an explicit stack of open elements rather than by recursion.
 * The first problem recorded wins, and any problem discards the whole tree.
 */
#include "engine/processor/BoundedXmlReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <vector>

namespace CA
{
namespace
{
    using Problem = BoundedXmlReader::Problem;
    using Text = juce::String::CharPointerType;

    // JUCE's reader's own character classes and steps, so that text splits exactly as it does.
    bool isIdentifierChar (juce::juce_wchar c) noexcept
    {
        static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

        // Codes below 160 (five 32-bit words) are looked up as bit c & 31 of word c >> 5. Higher
        // codes count if they are a letter or digit or one of _ - : and '.'.
        return (int) c < (int) juce::numElementsInArray (legalChars) * 32
                   ? (legalChars[c >> 5] & (juce::uint32) (1 << (c & 31))) != 0
                   : (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.');
    }

    // Returns the first position past a run of identifier characters. It equals p when p does not
    // start one, which readStartTag uses to test whether a name is present.
    Text endOfToken (Text p) noexcept
    {
        while (isIdentifierChar (*p))
            ++p;

        return p;
    }

    // Used once per parse: input, outOfData, problem and the stack are never reset, so parse and
    // parseFile each build a new Reader.
    class Reader
    {
    public:
        BoundedXmlReader::Result read (Text text)
        {
            // JUCE's steps over a character trust its first byte, so over text that is not UTF-8
            // (a Latin-1 preset, say) they can pass the end of it. Such text is read as JUCE
            // reads its characters, each lead byte with only the continuation bytes after it.
            juce::MemoryOutputStream decoded;

            // The length bound lets the check run until the terminating zero. Invalid text is
            // decoded character by character and written back as valid UTF-8.
            if (! juce::CharPointer_UTF8::isValidString (text.getAddress(), std::numeric_limits<int>::max()))
            {
                for (auto c = text.getAndAdvance(); c != 0; c = text.getAndAdvance())
                    decoded.appendUTF8Char (c);

                // The zero makes the copy null-terminated, which every later step relies on to
                // find the end. The stream lives until read returns, so the text pointer stays
                // valid for the whole parse.
                decoded.writeByte (0);
                text = Text (static_cast<const char*> (decoded.getData()));
            }

            input = text;
            BoundedXmlReader::Result result;
            result.document = readDocument();

            // A partly built tree is dropped whenever a problem was recorded. A null document with
            // no problem means there was no root element, for example empty text or text that is
            // only comments, and it is reported as notXml.
            if (problem != Problem::none)
                result.document.reset();
            else if (result.document == nullptr)
                problem = Problem::notXml;

            result.problem = problem;
            return result;
        }

    private:
        // Each open element with the children read so far; they join it when it closes, so
        // that adding one never walks the ones before it.
        struct OpenElement
        {
            // Not owning: the element belongs to its parent's children vector, or to the root's
            // unique_ptr in readDocument.
            juce::XmlElement* element;
            // Owns the children until close hands them to the element.
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        Text input { nullptr };
        // Set once the end of the text, or of an unterminated comment or instruction, has been
        // reached.
        bool outOfData = false;
        Problem problem = Problem::none;
        std::vector<OpenElement> open;

        // Only the first problem is kept, so later failures caused by the first one never hide its
        // reason.
        void fail (Problem p)
        {
            if (problem == Problem::none)
                problem = p;
        }

        juce::juce_wchar readNextChar() noexcept
        {
            // At the terminator this returns 0 and backs input up onto it, so later reads keep
            // seeing 0 instead of walking past the end.
            auto c = input.getAndAdvance();

            if (c == 0)
            {
                outOfData = true;
                --input;
            }

            return c;
        }

        std::unique_ptr<juce::XmlElement> readDocument()
        {
            if (input.isEmpty())
                return {};

            skipNextWhiteSpace();

            // An XML declaration is skipped up to its "?>". Without one, no document is returned
            // and no problem is set, so read reports notXml.
            if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
            {
                auto headerEnd = juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));

                if (headerEnd.isEmpty())
                    return {};

                input = headerEnd + 2;
                skipNextWhiteSpace();
            }

            // Preset files, states and settings never carry a document type. JUCE's reader would
            // take entities from it (and from a file it names) that may expand into markup.
            if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            {
                fail (Problem::hasDoctype);
                return {};
            }

            skipNextWhiteSpace();

            if (outOfData || *input != '<')
                return {};

            bool hasContent = false;
            std::unique_ptr<juce::XmlElement> root (readStartTag (hasContent));

            // A self-closing root has no content and is returned on its own. Otherwise the root
            // becomes the bottom of the stack.
            if (root != nullptr && hasContent && problem == Problem::none)
            {
                open.push_back ({ root.get(), {} });
                readContent();
            }

            // Elements left open when readContent stops early are closed here, so their gathered
            // children pass into the tree before read decides whether to keep it.
            while (! open.empty())
                close();

            return root;
        }

        // Skips whitespace, comments and processing instructions in any order. An unterminated one
        // sets outOfData and leaves input inside its body.
        void skipNextWhiteSpace()
        {
            for (;;)
            {
                input.incrementToEndOfWhitespace();

                if (input.isEmpty())
                {
                    outOfData = true;
                    break;
                }

                if (*input == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        // input moves past "<!--" before searching, so "<!-->" does not count as
                        // closing itself.
                        input += 4;
                        auto closeComment = input.indexOf (juce::CharPointer_ASCII ("-->"));

                        if (closeComment < 0)
                        {
                            outOfData = true;
                            break;
                        }

                        input += closeComment + 3;
                        continue;
                    }

                    if (input[1] == '?')
                    {
                        input += 2;
                        auto closeBracket = input.indexOf (juce::CharPointer_ASCII ("?>"));

                        if (closeBracket < 0)
                        {
                            outOfData = true;
                            break;
                        }

                        input += closeBracket + 2;
                        continue;
                    }
                }

                break;
            }
        }

        void readQuotedString (juce::String& result)
        {
            // The first character is taken as the quote. The value is gathered only to find where
            // it ends; readStartTag discards it.
            auto quote = readNextChar();

            while (! outOfData)
            {
                auto c = readNextChar();

                if (c == quote)
                    break;

                // Steps back so that readEntity, or the run loop below, sees this character
                // itself.
                --input;

                if (c == '&')
                {
                    readEntity (result);
                }
                else
                {
                    auto start = input;

                    for (;;)
                    {
                        auto character = *input;

                        if (character == quote)
                        {
                            result.appendCharPointer (start, input);
                            ++input;
                            return;
                        }

                        if (character == '&')
                        {
                            result.appendCharPointer (start, input);
                            break;
                        }

                        // An unclosed quote fails here rather than reading past the end.
                        if (character == 0)
                        {
                            fail (Problem::notXml);
                            outOfData = true;
                            break;
                        }

                        ++input;
                    }
                }
            }
        }

        // Reads a start tag as JUCE's reader does, to find where it ends and whether content
        // follows; the element itself is made by JUCE's reader from exactly that text, which it
        // reads without nesting, so its attributes are JUCE's to the letter.
        juce::XmlElement* readStartTag (bool& hasContent)
        {
            hasContent = false;
            const auto start = input;
            ++input;

            // The name may follow whitespace or comments after '<'. If there is still no name
            // after skipping them, the tag is refused.
            if (endOfToken (input) == input)
            {
                skipNextWhiteSpace();

                if (endOfToken (input) == input)
                {
                    fail (Problem::notXml);
                    return nullptr;
                }
            }

            input = endOfToken (input);

            for (;;)
            {
                skipNextWhiteSpace();
                auto c = *input;

                // "/>" ends an empty element, while ">" means content follows and the caller must
                // push the element.
                if (c == '/' && input[1] == '>')
                {
                    input += 2;
                    break;
                }

                if (c == '>')
                {
                    ++input;
                    hasContent = true;
                    break;
                }

                if (isIdentifierChar (c))
                {
                    input = endOfToken (input);
                    skipNextWhiteSpace();

                    // An attribute name must be followed by '=', or the tag is refused.
                    if (readNextChar() == '=')
                    {
                        skipNextWhiteSpace();
                        auto nextChar = *input;

                        if (nextChar == '"' || nextChar == '\'')
                        {
                            juce::String value;
                            readQuotedString (value);
                            continue;
                        }
                    }
                    else
                    {
                        fail (Problem::notXml);
                        return nullptr;
                    }
                }
                else if (! outOfData)
                {
                    fail (Problem::notXml);
                    return nullptr;
                }

                // Reached after an '=' with no quote after it, or at the end of the text. The tag
                // text read so far is then left for JUCE's reader to judge.
                break;
            }

            if (problem != Problem::none)
                return nullptr;

            // getDocumentElement(true) reads only the outer element. For example, "<a x='1'>"
            // gives element a with attribute x and nothing inside.
            auto element = juce::XmlDocument (juce::String (start, input)).getDocumentElement (true);

            if (element == nullptr)
                fail (Problem::notXml);

            return element.release();
        }

        // Prepending from last to first keeps document order: children A, B, C are prepended as C,
        // then B, then A, which gives A, B, C.
        void close()
        {
            auto& top = open.back();

            for (auto child = top.children.rbegin(); child != top.children.rend(); ++child)
                top.element->prependChildElement (child->release());

            open.pop_back();
        }

        void addChild (juce::XmlElement* child)
        {
            // The vector takes ownership. An element with content is also pushed on the stack, so
            // its own children gather in its own entry.
            open.back().children.emplace_back (child);
        }

        // JUCE's reading of an element's content, with the open elements on a stack of our own.
        void readContent()
        {
            // The loop ends when the root's end tag pops the last open element.
            while (! open.empty() && problem == Problem::none)
            {
                auto preWhitespaceInput = input;
                skipNextWhiteSpace();

                if (outOfData)
                {
                    fail (Problem::notXml);
                    return;
                }

                if (*input == '<')
                {
                    auto c1 = input[1];

                    if (c1 == '/')
                    {
                        // An end tag closes the innermost open element whatever its name, since
                        // only its '>' is searched for.
                        auto closeTag = input.indexOf ((juce::juce_wchar) '>');

                        if (closeTag >= 0)
                            input += closeTag + 1;

                        close();
                        continue;
                    }

                    if (c1 == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
                    {
                        readCData();
                        continue;
                    }

                    // Checked before any start tag, even a self-closing one. With maxDepth 2, the
                    // root and its children are read, but a start tag inside a child fails.
                    if ((int) open.size() >= BoundedXmlReader::maxDepth)
                    {
                        fail (Problem::tooDeep);
                        return;
                    }

                    bool hasContent = false;
                    auto* child = readStartTag (hasContent);

                    // readStartTag has already recorded the problem.
                    if (child == nullptr)
                        return;

                    addChild (child);

                    if (hasContent)
                        open.push_back ({ child, {} });

                    continue;
                }

                // Text is read from before the skipped whitespace, so leading whitespace stays
                // part of it.
                input = preWhitespaceInput;
                readText();
            }
        }

        void readCData()
        {
            // Skips the nine characters of "<![CDATA[". The content is kept verbatim, with no
            // entity decoding, as a text child.
            input += 9;
            auto inputStart = input;

            for (;;)
            {
                auto c0 = *input;

                if (c0 == 0)
                {
                    fail (Problem::notXml);
                    outOfData = true;
                    return;
                }

                if (c0 == ']' && input[1] == ']' && input[2] == '>')
                {
                    addChild (juce::XmlElement::createTextElement (juce::String (inputStart, input)));
                    input += 3;
                    return;
                }

                ++input;
            }
        }

        // Gathers text up to the next tag, skipping comments and decoding entities. A text child
        // is added only if some character other than whitespace was found.
        void readText()
        {
            juce::MemoryOutputStream textElementContent;
            bool contentShouldBeUsed = false;
            const auto start = input;

            for (;;)
            {
                auto c = *input;

                if (c == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        input += 4;
                        auto closeComment = input.indexOf (juce::CharPointer_ASCII ("-->"));

                        if (closeComment < 0)
                        {
                            fail (Problem::notXml);
                            outOfData = true;
                            return;
                        }

                        input += closeComment + 3;
                        continue;
                    }

                    // A processing instruction with text after it: the content is taken up
                    // from the instruction again and again, and JUCE's reader never returns.
                    if (input == start)
                    {
                        fail (Problem::notXml);
                        return;
                    }

                    break;
                }

                if (c == 0)
                {
                    fail (Problem::notXml);
                    outOfData = true;
                    return;
                }

                if (c == '&')
                {
                    juce::String entity;
                    readEntity (entity);

                    if (problem != Problem::none)
                        return;

                    // No ';' follows, so whatever text follows, the content ends unmatched; JUCE's
                    // reader only gets there by searching for one again at every later '&'.
                    if (outOfData)
                    {
                        fail (Problem::notXml);
                        return;
                    }

                    // JUCE's reader takes an unknown entity's name as text, and text that starts
                    // with '<' as more elements: markup hidden from every count. Never ours.
                    if (entity.startsWithChar ('<') && entity[1] != 0)
                    {
                        // For example, "&<b;" gives "<b" and is refused, while "&<;" gives a lone
                        // '<', which stays as text.
                        fail (Problem::notXml);
                        return;
                    }

                    textElementContent << entity;
                    contentShouldBeUsed = contentShouldBeUsed || entity.containsNonWhitespaceChars();
                }
                else
                {
                    for (;; ++input)
                    {
                        auto nextChar = *input;

                        // "\r\n" yields a single '\n': the '\r' is skipped when a '\n' follows,
                        // and a lone '\r' is written as '\n'.
                        if (nextChar == '\r')
                        {
                            nextChar = '\n';

                            if (input[1] == '\n')
                                continue;
                        }

                        if (nextChar == '<' || nextChar == '&')
                            break;

                        if (nextChar == 0)
                        {
                            fail (Problem::notXml);
                            outOfData = true;
                            return;
                        }

                        textElementContent.appendUTF8Char (nextChar);
                        contentShouldBeUsed = contentShouldBeUsed || ! juce::CharacterFunctions::isWhitespace (nextChar);
                    }
                }
            }

            if (contentShouldBeUsed)
                addChild (juce::XmlElement::createTextElement (textElementContent.toUTF8()));
        }

        void readEntity (juce::String& result)
        {
            // Entered with input on '&'. The five named entities match case-insensitively, "&#x"
            // reads up to eight hex digits and "&#" up to twelve decimal digits.
            ++input;

            struct Named { const char* name; int length; char character; };
            static constexpr Named named[] = { { "amp;", 4, '&' }, { "quot;", 5, '"' }, { "apos;", 5, '\'' },
                                               { "lt;", 3, '<' }, { "gt;", 3, '>' } };

            for (const auto& entity : named)
            {
                if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (entity.name), entity.length) == 0)
                {
                    input += entity.length;
                    result += entity.character;
                    return;
                }
            }

            if (*input == '#')
            {
                int64_t charCode = 0;
                ++input;

                if (*input == 'x' || *input == 'X')
                {
                    ++input;
                    int numChars = 0;

                    while (input[0] != ';')
                    {
                        // JUCE's reader steps past the end of the text here.
                        if (input[0] == 0)
                        {
                            fail (Problem::notXml);
                            outOfData = true;
                            return;
                        }

                        auto hexValue = juce::CharacterFunctions::getHexDigitValue (input[0]);

                        // A character that is not a hex digit, or a ninth digit, ends the number
                        // early. The ++input after the loop then steps over that character as it
                        // would over ';'.
                        if (hexValue < 0 || ++numChars > 8)
                            break;

                        charCode = (charCode << 4) | hexValue;
                        ++input;
                    }

                    ++input;
                }
                else if (input[0] >= '0' && input[0] <= '9')
                {
                    int numChars = 0;

                    for (;;)
                    {
                        const auto firstChar = input[0];

                        // Returns without setting outOfData; the caller then meets the terminator
                        // itself and refuses the text.
                        if (firstChar == 0)
                            return;

                        if (firstChar == ';')
                            break;

                        if (++numChars > 12)
                            break;

                        charCode = charCode * 10 + ((int) firstChar - '0');
                        ++input;
                    }

                    ++input;
                }
                else
                {
                    result += '&';
                    return;
                }

                // For example, "&#x41;" builds 4, then (4 << 4) | 1 = 65, which appends 'A'.
                result << (juce::juce_wchar) charCode;
            }
            else
            {
                auto entityNameStart = input;
                auto closingSemiColon = input.indexOf ((juce::juce_wchar) ';');

                // With no ';' anywhere later, the '&' is kept as text, and outOfData tells
                // readText to refuse the content.
                if (closingSemiColon < 0)
                {
                    outOfData = true;
                    result += '&';
                }
                else
                {
                    // For example, "&foo;" appends "foo" and leaves input just after the ';'.
                    input += closingSemiColon + 1;
                    // Without a document type every other entity is unknown; JUCE's reader
                    // gives its name.
                    result += juce::String (entityNameStart, (size_t) closingSemiColon);
                }
            }
        }
    };

    // A result with no document and only the given reason.
    BoundedXmlReader::Result refused (Problem problem)
    {
        BoundedXmlReader::Result result;
        result.problem = problem;
        return result;
    }
}

BoundedXmlReader::Result BoundedXmlReader::parse (const juce::String& text, juce::int64 byteLimit)
{
    // The limit counts UTF-8 bytes of the text before any decoding, so the size check never
    // depends on how the text is parsed.
    if ((juce::int64) text.getNumBytesAsUTF8() > byteLimit)
        return refused (Problem::tooLarge);

    return Reader().read (text.getCharPointer());
}

BoundedXmlReader::Result BoundedXmlReader::parseFile (const juce::File& file, juce::int64 byteLimit)
{
    // Opening without blocking keeps a FIFO or device path from stalling here until fstat refuses
    // it. O_CLOEXEC keeps the descriptor out of child processes.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return refused (Problem::notFound);

    struct stat status {};
    juce::MemoryOutputStream data;
    auto problem = Problem::none;

    // The size reported by fstat is checked before any byte is read, so an oversized file is
    // refused without being loaded.
    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        problem = Problem::notRegularFile;
    else if (status.st_size > byteLimit)
        problem = Problem::tooLarge;
    else
    {
        // At most one byte beyond the bound, in case the file grew since.
        data.preallocate ((size_t) status.st_size + 1);
        // Reads go through this 64 KiB buffer on the stack.
        char buffer[65536];

        // n starts at 1 to enter the loop, which ends at end of file (n == 0) or once more than
        // byteLimit bytes are held. EINTR just reads again, and any other error is reported as
        // notFound.
        for (ssize_t n = 1; n != 0 && (juce::int64) data.getDataSize() <= byteLimit;)
        {
            n = ::read (descriptor, buffer, sizeof (buffer));

            if (n > 0)
                data.write (buffer, (size_t) n);
            else if (n < 0 && errno != EINTR)
                problem = Problem::notFound;

            if (problem != Problem::none)
                break;
        }

        // A file that grew past the limit while it was being read is refused here.
        if ((juce::int64) data.getDataSize() > byteLimit)
            problem = Problem::tooLarge;
    }

    ::close (descriptor);

    if (problem != Problem::none)
        return refused (problem);

    // As JUCE's reader takes a file: two bytes or fewer are no document, UTF-16 is known by its
    // mark and converted, anything else is read as UTF-8, its mark skipped.
    if (data.getDataSize() <= 2)
        return refused (Problem::notXml);

    // The zero lets the bytes be read as a null-terminated string, and the byte-order-mark checks
    // below look only at the first bytes.
    data.writeByte (0);
    auto* text = static_cast<const char*> (data.getData());

    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text))
    {
        // toString decodes the data by its byte-order mark, and the Reader then works on the
        // converted string.
        const auto converted = data.toString();
        return Reader().read (converted.getCharPointer());
    }

    // The UTF-8 mark is three bytes long and is stepped over, not parsed.
    if (juce::CharPointer_UTF8::isByteOrderMark (text))
        text += 3;

    return Reader().read (Text (text));
}
}
