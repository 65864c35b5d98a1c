#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace CA
{
// Where the sign-up panel sends its form, and which public sites tell whether the machine is
// online at all. Both are settings of the user's settings file; the service address is stored
// enciphered, as the product has always kept it, and deciphered only to build a request.
struct MailListEndpoints
{
    juce::String encipheredServiceAddress;
    juce::StringArray connectivityTestAddresses;

    // The product's own service and three well-known sites, first over plain HTTP, then HTTPS.
    static MailListEndpoints builtIn();

    // The settings' values where present and not empty, else the built-in ones. The test
    // addresses are one text, separated by white space.
    static MailListEndpoints fromSettings (juce::PropertiesFile* settings);

    // The sign-up request: the service address with "firstName", "lastName", "email" and "vat"
    // as query parameters, where only "email" carries a value.
    juce::URL requestFor (const juce::String& email) const;

    static constexpr const char* serviceAddressKey = "mailListServiceAddress";
    static constexpr const char* connectivityAddressesKey = "connectivityTestAddresses";
};

// The reversible enciphering of the service address in the settings: the UTF-8 bytes mixed with
// a fixed key, written as base64. It keeps the address out of plain sight; it is no secret.
namespace ServiceAddressCipher
{
    juce::String encipher (const juce::String& address);
    // An empty text for anything that is not base64.
    juce::String decipher (const juce::String& enciphered);
}
}
