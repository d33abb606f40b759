#pragma once

#include <stdint.h>

namespace MV_PDF_LIB {

/// The cipher that ISecurityInfo::SetAlgorithm chooses.
enum EncryptionAlgorithm : int32_t {
    kAlgorithmRC4 = 1,
    kAlgorithmAES = 2,
};

/// The key lengths that the ciphers allow, in bits: RC4 takes 40 or 128, AES 128 or 256.
enum KeyLength : uint32_t {
    kKeyLength40 = 40,
    kKeyLength128 = 128,
    kKeyLength256 = 256,
};

/// The encryption of a document, applied when it is next saved.
///
/// Everything but IsEncrypted raises IExceptionInvalidUse on a document that is not encrypted. Every
/// setter, and GetOwnerPassword, raises IExceptionDeniedPerm when the document was opened without owner
/// rights: with the user password, where the owner password differs.
///
/// The permissions say what someone who opens the document with the user password may do. A file of revision 2
/// cannot withhold the last four alone: there, high-quality printing follows printing, assembling follows
/// modifying, accessibility follows copying and filling forms follows annotating, and the getters say so.
struct ISecurityInfo {
    /// Whether the document is encrypted, or will be when it is saved.
    virtual bool IsEncrypted() = 0;
    /// True encrypts with RC4 and 128 bits. False saves the document unencrypted; that needs owner rights, as does
    /// a PDF/A save (IDocument::SaveAsPDFAToFile), which writes no encryption.
    virtual void SetEncrypted(bool encrypted) = 0;

    /// The length of the key in bits.
    virtual uint32_t GetKeyLength() = 0;
    /// 40 chooses RC4 and 256 AES; another length keeps the algorithm. A length that the algorithm does not
    /// allow raises IExceptionInvalidUse and changes nothing.
    virtual void SetKeyLength(uint32_t bits) = 0;

    /// An EncryptionAlgorithm.
    virtual int32_t GetAlgorithm() = 0;
    /// Keeps the key length, except that AES chosen with 256 bits gives AES with 128.
    virtual void SetAlgorithm(int32_t algorithm) = 0;

    /// Whether each permission is granted. With a 40-bit key, assembling, filling forms, accessibility and high-quality
    /// printing are always allowed: taking one of them away raises IExceptionInvalidUse.
    virtual bool GetAllowAssemble() = 0;
    virtual void SetAllowAssemble(bool allow) = 0;
    virtual bool GetAllowCopy() = 0;
    virtual void SetAllowCopy(bool allow) = 0;
    virtual bool GetAllowAccessibility() = 0;
    virtual void SetAllowAccessibility(bool allow) = 0;
    virtual bool GetAllowFillForms() = 0;
    virtual void SetAllowFillForms(bool allow) = 0;
    virtual bool GetAllowModify() = 0;
    virtual void SetAllowModify(bool allow) = 0;
    virtual bool GetAllowAnnotations() = 0;
    virtual void SetAllowAnnotations(bool allow) = 0;
    virtual bool GetAllowPrint() = 0;
    virtual void SetAllowPrint(bool allow) = 0;
    virtual bool GetAllowHighQualityPrint() = 0;
    virtual void SetAllowHighQualityPrint(bool allow) = 0;

    /// Empty when it is not known. The text lasts until the password changes.
    virtual const wchar_t* GetUserPassword() = 0;
    /// Null means empty: anyone may open the document.
    virtual void SetUserPassword(const wchar_t* password) = 0;
    /// As GetUserPassword.
    virtual const wchar_t* GetOwnerPassword() = 0;
    /// Null means empty.
    virtual void SetOwnerPassword(const wchar_t* password) = 0;

protected:
    ~ISecurityInfo() = default;
};

}  // namespace MV_PDF_LIB
