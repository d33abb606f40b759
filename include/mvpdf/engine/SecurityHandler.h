#pragma once

#include <cstdint>

namespace MV_PDF_LIB {
struct IPassword;
}

namespace PDFQUORVEL {

struct IDocument;

/// The cipher of a handler.
enum EncryptionMethod : int32_t {
    kEncryptionRC4 = 1,
    kEncryptionAES = 2,
};

/// The kinds of data that can be encrypted; together, the bits of the encrypted scope.
enum EncryptedKind : uint32_t {
    kEncryptStrings = 0x1,
    kEncryptStreams = 0x2,
    kEncryptEmbeddedFiles = 0x4,
    kEncryptMetadata = 0x8,
    kEncryptAll = 0xF,
};

/// What someone who opens the document with the user password may do: the bits of /P.
enum Permission : uint32_t {
    kPermitPrint = 0x4,
    kPermitModify = 0x8,
    kPermitCopy = 0x10,
    kPermitAnnotate = 0x20,
    kPermitFillForms = 0x100,
    kPermitAccessibility = 0x200,
    kPermitAssemble = 0x400,
    kPermitPrintHighQuality = 0x800,
    kPermitAll = 0xF3C,
};

/// What ISecurityHandler::Open answers.
enum SecurityResult : int32_t {
    kSecurityOpened = 0,
    /// The encryption dictionary is damaged, or of a kind that the handler does not support.
    kSecurityRefused = 1,
    kSecurityWrongPassword = 2,
};

/// The settings of the standard security handler. They take effect at the next full save.
/// Every setter, and GetOwnerPassword, throws IExceptionDeniedPerm without owner rights.
struct IStandardSecuritySettings {
    /// An EncryptionMethod.
    virtual int32_t GetMethod() = 0;
    /// In bits: 40, 128 or 256.
    virtual uint32_t GetKeyLength() = 0;
    /// Whether the caller has owner rights: the handler is new, or the owner password opened the document.
    virtual bool HasFullAccess() = 0;

    /// The text belongs to the handler and lasts until the password changes.
    virtual const wchar_t* GetOwnerPassword() = 0;
    /// Null means empty. With an empty owner password, the user password gives owner rights.
    /// When the user password is not known, saving with an empty owner password throws IExceptionInvalidUse.
    virtual void SetOwnerPassword(const wchar_t* password) = 0;
    /// Empty when it is not known, as after opening a 256-bit document with the owner password.
    virtual const wchar_t* GetUserPassword() = 0;
    /// Null means empty, which lets anyone open the document.
    virtual void SetUserPassword(const wchar_t* password) = 0;

    /// RC4 with 40 or 128 bits, or AES with 128 or 256; anything else throws IExceptionInvalidUse. 40 bits also grants
    /// the permissions from kPermitFillForms up and encrypts strings, streams and embedded files.
    ///
    /// Saving falls back to what the document's version allows: 128 bits need PDF 1.4, AES needs 1.6, and 256 bits
    /// need 1.7 with extension level 3 of "ADBE".
    virtual void SetMethod(int32_t method, uint32_t keyLength) = 0;

    /// Those Permission bits of `mask` that are granted.
    virtual uint32_t GetPermissions(uint32_t mask) = 0;
    /// Gives the bits of `mask` the values they have in `values`. With a 40-bit key, taking away a permission from
    /// kPermitFillForms up throws IExceptionInvalidUse.
    virtual void SetPermissions(uint32_t values, uint32_t mask) = 0;

    /// Gives owner rights without a password, for a host that has established them itself.
    virtual void GrantFullAccess() = 0;

    /// Those EncryptedKind bits of `mask` that are encrypted.
    virtual uint32_t GetEncryptedScope(uint32_t mask) = 0;
    /// As SetPermissions. With a 40-bit key, leaving out anything but metadata throws IExceptionInvalidUse.
    virtual void SetEncryptedScope(uint32_t values, uint32_t mask) = 0;

protected:
    ~IStandardSecuritySettings() = default;
};

/// Encrypts and decrypts the strings and streams of one document.
struct ISecurityHandler {
    /// The settings of the standard password handler.
    virtual IStandardSecuritySettings* GetSettings() = 0;
    /// The /Filter of the encryption dictionary.
    virtual const wchar_t* GetFilterName() = 0;

    /// Reads the document's encryption dictionary and authenticates; `password` may be null. Returns a SecurityResult.
    virtual int32_t Open(IDocument* document, MV_PDF_LIB::IPassword* password) = 0;
    /// Makes new keys if the settings changed, and puts /Encrypt and /ID into the document's trailer.
    virtual void WriteEncryptDictionary(IDocument* document) = 0;

    /// Encrypts data of one EncryptedKind that belongs to the indirect object (`number`, `generation`).
    /// `cryptFilter` is the name that a stream's /Crypt filter gives, or null.
    /// Returns `*resultSize` bytes that the caller frees with CoTaskMemFree; null for null data.
    virtual uint8_t* Encrypt(uint32_t kind, uint32_t number, uint32_t generation, const uint8_t* data, uint32_t size,
                             uint32_t* resultSize, const wchar_t* cryptFilter) = 0;
    /// The reverse. Null means that the result is the first `*resultSize` bytes of `data`.
    virtual uint8_t* Decrypt(uint32_t kind, uint32_t number, uint32_t generation, uint8_t* data, uint32_t size,
                             uint32_t* resultSize, const wchar_t* cryptFilter) = 0;

    /// A handler with the same settings and keys, which the caller deletes.
    virtual ISecurityHandler* Clone() = 0;
    /// Destroys the handler. One given to IDocument::SetSecurityHandler belongs to the document, which destroys it.
    virtual void Delete() = 0;

protected:
    ~ISecurityHandler() = default;
};

}  // namespace PDFQUORVEL
