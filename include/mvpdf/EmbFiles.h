#pragma once

#include <stdint.h>
#include <windows.h>

struct IStream;

namespace MV_PDF_LIB {

/// A file carried in the document.
struct IEmbFile {
    /// All zero when the file has none.
    virtual SYSTEMTIME GetModDate() = 0;
    /// The size in bytes that the file's parameters record; 0 when they record none.
    virtual uint32_t GetSize() = 0;
    /// Valid until the name changes. The name is whatever the document says, and it may be a path: one that climbs
    /// out of a folder ("..\\..\\Startup\\run.bat"), an absolute one ("C:\\Windows\\System32\\x.dll"), a share of
    /// another computer, or a device name. A host that writes the file out must not use it as a path: it takes at
    /// most the last part as a suggestion that the user confirms, and chooses the folder itself.
    virtual const wchar_t* GetName() = 0;
    virtual void SetName(const wchar_t* name) = 0;
    /// Replaces what `target` holds by the file's data. Raises IExceptionBadPtr for null.
    virtual bool SaveToStream(::IStream* target) = 0;
    /// Replaces the data by all of `source`, and sets the size and the date to now. Raises IExceptionBadPtr for null.
    virtual void LoadFromStream(::IStream* source) = 0;
    /// Records another date and size in the file's parameters; the data stays as it is.
    virtual void SetModDate(SYSTEMTIME date) = 0;
    virtual void SetSize(uint32_t size) = 0;

    virtual ~IEmbFile() = default;
};

/// The files that the document carries, in the order in which its name tree lists them; files added since come
/// after them.
struct IEmbFiles {
    /// The number of embedded files.
    virtual uint32_t GetCount() = 0;
    /// An empty file under the first free name F1, F2, ...; it comes last, and its index is returned.
    virtual uint32_t AddFile() = 0;
    /// Raises IExceptionOutOfRange past the end.
    virtual IEmbFile* GetFile(uint32_t index) = 0;
    /// Raises IExceptionBadPtr for a file that this list did not hand out.
    virtual uint32_t IndexOf(IEmbFile* file) = 0;
    /// Removes the file from the document; the files after it move up.
    virtual void RemoveFile(uint32_t index) = 0;

    virtual ~IEmbFiles() = default;
};

/// How a reader presents the document as a portfolio of its files.
enum PDF_CollectionView : int32_t {
    kCollectionViewOther = 0,
    kCollectionViewDetails = 1,
    kCollectionViewTile = 2,
    kCollectionViewHidden = 3,
    /// Read only.
    kCollectionViewCustom = 4,
};

/// The document's portfolio settings.
struct IPortableCollection {
    /// Whether the document is a portfolio, which readers show as its collection of files; false removes the
    /// collection.
    virtual bool IsPortfolio() = 0;
    virtual void SetPortfolio(bool portfolio) = 0;
    /// A PDF_CollectionView.
    virtual int32_t GetView() = 0;
    /// Makes the document a portfolio; kCollectionViewOther and kCollectionViewCustom set no view.
    virtual void SetView(int32_t view) = 0;
    /// Raises IExceptionOutOfRange when no file, or one that is not carried, is named to be shown first.
    virtual IEmbFile* GetInitialFile() = 0;
    /// Null shows no file first. Raises IExceptionInvalidUse for a file of another list.
    virtual void SetInitialFile(IEmbFile* file) = 0;

    virtual ~IPortableCollection() = default;
};

}  // namespace MV_PDF_LIB
