/*
 * Supplies the sign-up service address and the connectivity test sites, built in or read from the
 * settings file, and builds the sign-up URL. The address is stored enciphered: encipher XORs its
 * UTF-8 bytes with a repeating key and writes the result as base64, and decipher decodes the
 * base64 and applies the same XOR, which restores the bytes. fromSettings starts from builtIn and
 * replaces each field only with a setting that is not empty.
 */
#include "ui/maillist/MailListEndpoints.h"

#include <cstring>

namespace CA
{
namespace
{
    constexpr const char* cipherKey = "Corvella Audio";

    juce::MemoryBlock mixedWithKey (const void* data, size_t size)
    {
        juce::MemoryBlock block (data, size);
        const auto keyLength = std::strlen (cipherKey);

        // Byte i is mixed with key byte i modulo the key length, so the key repeats over input
        // longer than itself.
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (block[i] ^ cipherKey[i % keyLength]);

        return block;
    }

    // The service is written here enciphered, as it is stored.
    juce::String builtInServiceAddress()
    {
        return ServiceAddressCipher::encipher ("https://www.corvellaaudio.com/api/mailinglist/createcustomer");
    }
}

namespace ServiceAddressCipher
{
    juce::String encipher (const juce::String& address)
    {
        const auto mixed = mixedWithKey (address.toRawUTF8(), address.getNumBytesAsUTF8());
        return juce::Base64::toBase64 (mixed.getData(), mixed.getSize());
    }

    juce::String decipher (const juce::String& enciphered)
    {
        juce::MemoryOutputStream decoded;

        // Text that does not decode as base64 gives an empty address instead of partly decoded
        // bytes.
        if (! juce::Base64::convertFromBase64 (decoded, enciphered.trim()))
            return {};

        const auto plain = mixedWithKey (decoded.getData(), decoded.getDataSize());
        return juce::String::fromUTF8 (static_cast<const char*> (plain.getData()), (int) plain.getSize());
    }
}

MailListEndpoints MailListEndpoints::builtIn()
{
    MailListEndpoints endpoints;
    endpoints.encipheredServiceAddress = builtInServiceAddress();

    // tryOpenUrls tries these in order and stops at the first that connects: the three sites over
    // HTTP, then the same three over HTTPS.
    for (const auto* scheme : { "http://", "https://" })
        for (const auto* site : { "www.google.com", "www.microsoft.com", "www.apple.com" })
            endpoints.connectivityTestAddresses.add (juce::String (scheme) + site);

    return endpoints;
}

MailListEndpoints MailListEndpoints::fromSettings (juce::PropertiesFile* settings)
{
    auto endpoints = builtIn();

    if (settings == nullptr)
        return endpoints;

    if (const auto service = settings->getValue (serviceAddressKey).trim(); service.isNotEmpty())
        endpoints.encipheredServiceAddress = service;

    // Runs of separators leave empty tokens, which are removed next, so a setting of only white
    // space keeps the built-in list.
    auto addresses = juce::StringArray::fromTokens (settings->getValue (connectivityAddressesKey), " \t\r\n", {});
    addresses.removeEmptyStrings();

    if (! addresses.isEmpty())
        endpoints.connectivityTestAddresses = addresses;

    return endpoints;
}

juce::URL MailListEndpoints::requestFor (const juce::String& email) const
{
    return juce::URL (ServiceAddressCipher::decipher (encipheredServiceAddress))
        .withParameter ("firstName", {})
        .withParameter ("lastName", {})
        .withParameter ("email", email)
        .withParameter ("vat", {});
}
}
