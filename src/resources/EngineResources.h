#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "platform/CriticalSection.h"
#include "platform/SystemLibrary.h"

struct ID2D1Factory;
struct IDWriteFactory;

namespace MV_PDF_LIB {
struct IBarcodeGenerator;
struct IExternalSigner;
}  // namespace MV_PDF_LIB

namespace PDF {

namespace DOM::Tools {
class CDeviceColorTransforms;
class CMap;
class CPDFFindFont;
class ProfileCache;
class ToUnicode;
}  // namespace DOM::Tools

struct IFontMapper;
class CTrustStore;

enum class DataPack { Fonts, CMaps, Colors, Annots, Store };

/// A trust store that checks may hold on to: one that was given, or one that is built at its first use from the
/// current user's "CA" and "Root" stores and the bundle at the path that was current when this was made, the sources
/// it would have had if it had been built then. Use it under the engine resources' lock.
class CSharedTrustStore {
public:
    explicit CSharedTrustStore(std::wstring bundlePath);
    explicit CSharedTrustStore(std::unique_ptr<CTrustStore> store);
    ~CSharedTrustStore();
    CSharedTrustStore(const CSharedTrustStore&) = delete;
    CSharedTrustStore& operator=(const CSharedTrustStore&) = delete;

    CTrustStore& Get();

private:
    std::wstring m_bundlePath;
    std::unique_ptr<CTrustStore> m_store;
};

/// What all documents of the process share: the data packs and what has been read from them.
/// CPDFLibrary::GetEngineResources gives the one instance.
///
/// Every operation takes the lock. To use a shared object that one of them returns, hold Lock() meanwhile.
class CEngineResources {
public:
    /// The data folder starts as the module's own.
    CEngineResources();
    ~CEngineResources();

    [[nodiscard]] Win::Lock Lock() const { return Win::Lock(m_lock); }

    /// Drops the colour transforms and the standard fonts' programs. Other data already cached keeps being served.
    void SetDataFolder(std::wstring_view folder);
    std::wstring GetPackPath(DataPack pack) const;
    std::wstring GetAnnotsPackPath() const { return GetPackPath(DataPack::Annots); }

    /// A stream of a pack's root storage; nothing when the pack or the stream is missing or damaged.
    std::optional<Bytes> ReadPackStream(DataPack pack, std::wstring_view name) const;

    /// The Type 1 program, in PFB form, of a standard font, read once for each fonts pack: each font of a document
    /// that names a standard font without a program of its own asks for it, and opening the pack costs more than the
    /// copy. A pack replaced meanwhile is read again.
    std::optional<Bytes> GetStandardFontProgram(std::string_view name);

    /// What tells one file at a path from another put in its place.
    struct PackStamp {
        uint64_t size = 0;
        uint64_t written = 0;
        bool operator==(const PackStamp&) const = default;
    };

    /// A map of the CMaps pack, read once; null when the pack has none of that name.
    std::shared_ptr<const DOM::Tools::CMap> GetPredefinedCMap(std::string_view name);
    std::shared_ptr<const DOM::Tools::ToUnicode> GetToUnicodeCMap(std::string_view name);

    IFontMapper& GetFontMapper();

    /// "cmyk.icm", "rgb4.icm" or "rgb.icm", valid as long as this object. Empty when it is missing.
    ByteSpan GetColorProfile(std::wstring_view name);

    /// Without profiles they convert by formula.
    const DOM::Tools::CDeviceColorTransforms& GetDeviceColorTransforms();
    /// The transforms of the CIE-based colour spaces used lately.
    DOM::Tools::ProfileCache& GetProfileCache();

    /// A new factory, which is the caller's. E_NOTIMPL on a system that has none.
    HRESULT CreateD2DFactory(ID2D1Factory** factory);
    HRESULT CreateDWriteFactory(IDWriteFactory** factory);

    /// The certificates that make signatures trusted, built on first use from the current user's "CA" and "Root"
    /// stores and the bundle StdStore.dat. Valid while the lock is held; a change of the data folder rebuilds it.
    CTrustStore* GetTrustStore();
    /// The trust store that GetTrustStore would give now, not built yet: a check made with it later uses the store
    /// of now, whatever store or data folder has been set since.
    std::shared_ptr<CSharedTrustStore> ShareTrustStore();
    /// Puts `store` in place of the one that would be built, until the data folder changes.
    void UseTrustStore(std::unique_ptr<CTrustStore> store);

    /// The host's own value, which the engine only keeps.
    uint32_t GetModuleOption() const;
    void SetModuleOption(uint32_t option);

    /// These objects stay the host's and may be null.
    MV_PDF_LIB::IExternalSigner* GetExternalSigner() const;
    void SetExternalSigner(MV_PDF_LIB::IExternalSigner* signer);
    MV_PDF_LIB::IBarcodeGenerator* GetBarcodeGenerator() const;
    void SetBarcodeGenerator(MV_PDF_LIB::IBarcodeGenerator* generator);

private:
    template <class Map>
    using MapCache = std::map<std::string, std::shared_ptr<const Map>, std::less<>>;

    template <class Map>
    std::shared_ptr<const Map> GetPackedMap(MapCache<Map>& cache, std::string_view name, size_t depth);

    mutable Win::CriticalSection m_lock;
    Win::SystemLibrary m_direct2D;
    Win::SystemLibrary m_directWrite;
    std::wstring m_dataFolder;
    MapCache<DOM::Tools::CMap> m_cmaps;
    MapCache<DOM::Tools::ToUnicode> m_toUnicodeMaps;
    std::unique_ptr<DOM::Tools::CPDFFindFont> m_fontFinder;
    std::map<std::wstring, Bytes, std::less<>> m_colorProfiles;
    std::map<std::string, Bytes, std::less<>> m_standardFontPrograms;
    /// The fonts pack that the programs above were read from.
    std::optional<PackStamp> m_standardFontsStamp;
    std::unique_ptr<DOM::Tools::CDeviceColorTransforms> m_deviceColorTransforms;
    std::unique_ptr<DOM::Tools::ProfileCache> m_profileCache;
    std::shared_ptr<CSharedTrustStore> m_trustStore;
    uint32_t m_moduleOption = 0;
    MV_PDF_LIB::IExternalSigner* m_externalSigner = nullptr;
    MV_PDF_LIB::IBarcodeGenerator* m_barcodeGenerator = nullptr;
};

}  // namespace PDF
