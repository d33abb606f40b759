/*
 * Keeps the data and services that the engine's parts share, making most of them on first request
 * from compound files in one data folder. CEngineResources guards its state with one lock, and its
 * methods call each other while holding it, so the lock must allow the same thread to enter again.
 * ReadPackStream is the way into the font, character map and colour packs; the getters above it
 * cache what it returns but not its failures, so a missing stream is looked for again next time.
 * SetDataFolder drops objects that were built from the old folder, which ends references handed
 * out to them.
 */
#include "resources/EngineResources.h"

#include <comdef.h>
#include <d2d1.h>
#include <dwrite.h>

#include "Common/Crypt/TrustStore.h"
#include "Common/OLETools/CompFile.h"
#include "base/Limits.h"
#include "content/colour/DeviceColorTransforms.h"
#include "content/colour/ProfileTransforms.h"
#include "fonts/encodings/CMap.h"
#include "fonts/system/FontFinder.h"
#include "platform/Text.h"

namespace PDF {
namespace {

/// The size and the time of the last write of a file, which change when it is replaced; nothing where it is missing.
std::optional<CEngineResources::PackStamp> StampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // Size and time each come as two 32-bit halves: a high half of 1 and a low half of 0 mean
    // 4294967296 bytes.
    return CEngineResources::PackStamp{
        .size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow,
        .written = uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime};
}

using DOM::Tools::CDeviceColorTransforms;
using DOM::Tools::ProfileCache;

/// In the order of DataPack.
constexpr const wchar_t* kPackFileNames[] = {L"StdFonts.dat", L"StdCMaps.dat", L"StdColors.dat", L"StdAnnots.dat",
                                             L"StdStore.dat"};

/// The public key that must have signed the certificate bundle; a build setting.
constexpr std::string_view kTrustBundleKey = MVPDF_TRUST_BUNDLE_KEY;

// These are names of streams inside the colour pack, not of files in the data folder.
constexpr std::wstring_view kDeviceCmykProfile = L"cmyk.icm";
constexpr std::wstring_view kDeviceRgbProfile = L"rgb4.icm";

// Loads the library at the first call and leaves it in the caller's member, because the function
// found is usable only while the library stays loaded.
template <class Function>
Function* LoadExport(Win::SystemLibrary& library, std::wstring_view fileName, const char* name) {
    if (!library) library = Win::SystemLibrary(fileName);
    return library.Find<Function>(name);
}

}  // namespace

CEngineResources::CEngineResources() : m_dataFolder(Win::ModuleFolder(Win::ThisModule())) {}

CEngineResources::~CEngineResources() = default;

// The transforms, profile cache and trust store are destroyed here, so callers must ask for them
// again. A trust store obtained through ShareTrustStore lives on with its holder.
void CEngineResources::SetDataFolder(std::wstring_view folder) {
    const auto lock = Lock();
    m_dataFolder = folder;
    m_standardFontPrograms.clear();
    m_deviceColorTransforms.reset();
    m_profileCache.reset();
    m_trustStore.reset();
}

CSharedTrustStore::CSharedTrustStore(std::wstring bundlePath) : m_bundlePath(std::move(bundlePath)) {}

// A store handed in this way is used as it is; Get adds no certificates to it.
CSharedTrustStore::CSharedTrustStore(std::unique_ptr<CTrustStore> store) : m_store(std::move(store)) {}

CSharedTrustStore::~CSharedTrustStore() = default;

// The store is filled in a local and moved into the member last, so an exception on the way leaves
// the member empty and the next call starts over. There is no lock in here.
CTrustStore& CSharedTrustStore::Get() {
    if (!m_store) {
        // Opening "Root" can take a third of a second where the system fills it on first use.
        auto store = std::make_unique<CTrustStore>();
        store->AddSystemStore(L"CA", false);
        store->AddSystemStore(L"Root", true);
        store->AddSignedBundle(m_bundlePath.c_str(), kTrustBundleKey);
        m_store = std::move(store);
    }
    return *m_store;
}

// Builds the store under the engine's lock if need be. The pointer holds no share in it, so it
// ends when UseTrustStore or SetDataFolder replaces the store; ShareTrustStore serves those who
// need it longer.
CTrustStore* CEngineResources::GetTrustStore() {
    const auto lock = Lock();
    return &ShareTrustStore()->Get();
}

// Hands out the holder without opening any certificate store; that waits for Get.
std::shared_ptr<CSharedTrustStore> CEngineResources::ShareTrustStore() {
    const auto lock = Lock();
    if (!m_trustStore) m_trustStore = std::make_shared<CSharedTrustStore>(GetPackPath(DataPack::Store));
    return m_trustStore;
}

// Null drops the present store, and the next request makes one from the data folder again.
void CEngineResources::UseTrustStore(std::unique_ptr<CTrustStore> store) {
    const auto lock = Lock();
    m_trustStore = store ? std::make_shared<CSharedTrustStore>(std::move(store)) : nullptr;
}

std::wstring CEngineResources::GetPackPath(DataPack pack) const {
    const auto lock = Lock();
    return m_dataFolder + L'\\' + kPackFileNames[static_cast<size_t>(pack)];
}

// Opens the pack anew on each call, hence the caches in the callers. A missing pack, a missing
// stream and a damaged file all come back as nothing.
std::optional<Bytes> CEngineResources::ReadPackStream(DataPack pack, std::wstring_view name) const {
    const auto lock = Lock();
    try {
        return Common::OLETools::CCompFile(GetPackPath(pack)).ReadStream(std::wstring(L"\\").append(name));
    } catch (const _com_error&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Bytes> CEngineResources::GetStandardFontProgram(std::string_view name) {
    const auto lock = Lock();
    // A pack replaced while the library runs is read again: the programs are kept only while the file is the one
    // they were read from.
    const std::optional<PackStamp> stamp = StampOf(GetPackPath(DataPack::Fonts));
    if (stamp != m_standardFontsStamp) {
        // A pack that disappears changes the stamp to nothing and empties the cache as well.
        m_standardFontPrograms.clear();
        m_standardFontsStamp = stamp;
    }
    if (const auto cached = m_standardFontPrograms.find(name); cached != m_standardFontPrograms.end())
        return cached->second;
    std::optional<Bytes> program = ReadPackStream(DataPack::Fonts, Win::FromAnsi(name) + L".pfb");
    if (!program) return std::nullopt;
    return m_standardFontPrograms.emplace(name, std::move(*program)).first->second;
}

template <class Map>
std::shared_ptr<const Map> CEngineResources::GetPackedMap(MapCache<Map>& cache, std::string_view name, size_t depth) {
    // Maps can name a parent, and the depth limit ends a chain that is too long or leads back to
    // itself.
    if (name.empty() || depth == limits::kCMapDepth) return nullptr;
    const auto lock = Lock();
    if (const auto cached = cache.find(name); cached != cache.end()) return cached->second;
    const std::optional<Bytes> text = ReadPackStream(DataPack::CMaps, Win::FromAnsi(name));
    if (!text) return nullptr;
    // The parent is fetched through this same function, one level deeper. The lambda captures by
    // reference, so the map may call it only while it is being constructed.
    auto map = std::make_shared<const Map>(
        AsText(*text), [&](std::string_view parent) { return GetPackedMap(cache, parent, depth + 1); });
    // emplace keeps an entry that is already there. If a map names itself as parent, the innermost
    // call stores its result first and the outer calls return that one.
    return cache.emplace(name, std::move(map)).first->second;
}

std::shared_ptr<const DOM::Tools::CMap> CEngineResources::GetPredefinedCMap(std::string_view name) {
    return GetPackedMap(m_cmaps, name, 0);
}

std::shared_ptr<const DOM::Tools::ToUnicode> CEngineResources::GetToUnicodeCMap(std::string_view name) {
    return GetPackedMap(m_toUnicodeMaps, name, 0);
}

IFontMapper& CEngineResources::GetFontMapper() {
    const auto lock = Lock();
    if (!m_fontFinder) m_fontFinder = std::make_unique<DOM::Tools::CPDFFindFont>();
    return *m_fontFinder;
}

// The span looks into the cached bytes, so an entry must stay unchanged while spans are in use. A
// missing profile gives an empty span, which the transforms below receive as it is.
ByteSpan CEngineResources::GetColorProfile(std::wstring_view name) {
    const auto lock = Lock();
    if (const auto cached = m_colorProfiles.find(name); cached != m_colorProfiles.end()) return cached->second;
    std::optional<Bytes> profile = ReadPackStream(DataPack::Colors, name);
    if (!profile) return {};
    return m_colorProfiles.emplace(name, std::move(*profile)).first->second;
}

const CDeviceColorTransforms& CEngineResources::GetDeviceColorTransforms() {
    const auto lock = Lock();
    if (!m_deviceColorTransforms) {
        m_deviceColorTransforms = std::make_unique<CDeviceColorTransforms>(GetColorProfile(kDeviceCmykProfile),
                                                                           GetColorProfile(kDeviceRgbProfile));
    }
    return *m_deviceColorTransforms;
}

ProfileCache& CEngineResources::GetProfileCache() {
    const auto lock = Lock();
    if (!m_profileCache) m_profileCache = std::make_unique<ProfileCache>(GetColorProfile(kDeviceRgbProfile));
    return *m_profileCache;
}

// Each call makes a new factory, which the caller owns. It is single-threaded: Direct2D does no
// locking for it, so the factory and its objects must not be used from several threads at once.
HRESULT CEngineResources::CreateD2DFactory(ID2D1Factory** factory) {
    using Create = HRESULT WINAPI(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
    const auto lock = Lock();
    auto* const create = LoadExport<Create>(m_direct2D, L"d2d1.dll", "D2D1CreateFactory");
    if (!create) return E_NOTIMPL;
    return create(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                  reinterpret_cast<void**>(factory));
}

HRESULT CEngineResources::CreateDWriteFactory(IDWriteFactory** factory) {
    const auto lock = Lock();
    auto* const create = LoadExport<decltype(DWriteCreateFactory)>(m_directWrite, L"dwrite.dll", "DWriteCreateFactory");
    if (!create) return E_NOTIMPL;
    // The shared type lets DirectWrite reuse its cached font data across the process.
    return create(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(factory));
}

uint32_t CEngineResources::GetModuleOption() const {
    const auto lock = Lock();
    return m_moduleOption;
}

void CEngineResources::SetModuleOption(uint32_t option) {
    const auto lock = Lock();
    m_moduleOption = option;
}

MV_PDF_LIB::IExternalSigner* CEngineResources::GetExternalSigner() const {
    const auto lock = Lock();
    return m_externalSigner;
}

// Only the pointer is kept, without taking ownership; the signer must live until another is set.
void CEngineResources::SetExternalSigner(MV_PDF_LIB::IExternalSigner* signer) {
    const auto lock = Lock();
    m_externalSigner = signer;
}

MV_PDF_LIB::IBarcodeGenerator* CEngineResources::GetBarcodeGenerator() const {
    const auto lock = Lock();
    return m_barcodeGenerator;
}

// The generator too remains the caller's and must outlive its use here.
void CEngineResources::SetBarcodeGenerator(MV_PDF_LIB::IBarcodeGenerator* generator) {
    const auto lock = Lock();
    m_barcodeGenerator = generator;
}

}  // namespace PDF
