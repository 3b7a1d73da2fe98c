/*
 * Fetches http and https bodies through libcurl, which is loaded by name at the first use and
 * whose nine functions are looked up into a table kept for the whole run. HttpClient's constructor
 * initialises libcurl globally and makes one easy handle. get resets that handle, sets the
 * request's options and runs it, streaming each received piece to the caller's sink through
 * receive while progress polls the cancel flag. The destructor gives the handle and the global
 * state back. httpClient makes the single instance at the first call and registers
 * releaseHttpClient, which destroys it, with the exit clean-up.
 */
#include "tools/http.h"

#include "common/lifecycle.h"
#include "platform/platform.h"

#include <curl/curl.h>

#include <memory>

namespace tools {
namespace {

// libcurl and the TLS, LDAP and SSH libraries it pulls in are loaded at the first fetch,
// not at start-up: most runs never fetch, and loading them costs start-up time and memory.
struct Curl {
    // Each field has the signature of the libcurl function of that name, filled by resolve.
    // easySetopt is variadic like curl_easy_setopt, so every argument must already have the type
    // libcurl reads for that option, hence 1L and long(...) below rather than plain int literals.
    CURLcode (*globalInit)(long flags);
    void (*globalCleanup)();
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL*);
    void (*easyReset)(CURL*);
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

// Looks the symbol up by name and casts its address to the field's pointer type. False when the
// module lacks it, which makes the caller reject that whole module.
template <typename Function>
bool resolve(platform::HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(platform::GetProcAddress(library, name));
    return function != nullptr;
}

// The functions, or nullptr when no usable libcurl is installed. Loaded once and kept:
// unloading TLS libraries that registered exit handlers is not safe.
const Curl* curlLibrary()
{
    // The lambda runs once under the language's thread-safe static initialisation. The two names
    // are tried in order, and the first module that exports all nine functions is used.
    static const Curl* const loaded = []() -> const Curl* {
        // Static so that the returned pointer stays valid for the rest of the program.
        static Curl curl;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
            platform::HMODULE library = platform::LoadLibraryA(name);
            if (!library)
                continue;
            if (resolve(library, "curl_global_init", curl.globalInit)
                && resolve(library, "curl_global_cleanup", curl.globalCleanup)
                && resolve(library, "curl_easy_init", curl.easyInit)
                && resolve(library, "curl_easy_cleanup", curl.easyCleanup)
                && resolve(library, "curl_easy_reset", curl.easyReset)
                && resolve(library, "curl_easy_setopt", curl.easySetopt)
                && resolve(library, "curl_easy_perform", curl.easyPerform)
                && resolve(library, "curl_slist_append", curl.slistAppend)
                && resolve(library, "curl_slist_free_all", curl.slistFreeAll))
                return &curl;
            // A module missing any function is unloaded and the next name is tried. The partly
            // filled table is never returned.
            platform::FreeLibrary(library);
        }
        // A null result is cached as well, so a machine without a usable libcurl is not probed
        // again at later fetches.
        return nullptr;
    }();
    return loaded;
}

constexpr char userAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The context handed to both callbacks. It lives on get's stack, so it is only valid while
// easyPerform runs.
struct Transfer {
    const HttpClient::Sink* sink;
    const std::atomic<bool>* cancel;
};

// libcurl treats any return other than size * count as a write error and stops the transfer. A
// sink that returns false therefore ends the fetch, and get returns false. For example, size 1 and
// count 16384 returns 16384 when the sink accepts the piece.
size_t receive(char* data, size_t size, size_t count, void* context)
{
    const auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    return (*transfer->sink)(data, qsizetype(bytes)) ? bytes : 0;
}

// A nonzero return makes libcurl abort the transfer. A null cancel pointer never cancels.
int progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<Transfer*>(context);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

// Owns the request's header list and frees it when get returns. It refers to the static function
// table, which outlives it.
struct HeaderList {
    const Curl& curl;
    curl_slist* list = nullptr;
    ~HeaderList() { curl.slistFreeAll(list); }
    void add(const char* line) { list = curl.slistAppend(list, line); }
};

// Kept in one function-local static so that httpClient and releaseHttpClient share the same owner.
std::unique_ptr<HttpClient>& instance()
{
    static std::unique_ptr<HttpClient> client;
    return client;
}

}  // namespace

// m_handle stays null when no libcurl loads, when global initialisation fails, or when no easy
// handle can be made. In the last case the global initialisation is undone here, because the
// destructor only cleans up when a handle exists.
HttpClient::HttpClient()
    : m_handle(nullptr)
{
    const Curl* curl = curlLibrary();
    if (curl && curl->globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
        m_handle = curl->easyInit();
        if (!m_handle)
            curl->globalCleanup();
    }
}

HttpClient::~HttpClient()
{
    // A non-null handle implies the table loaded, so curl below is never null.
    if (!m_handle)
        return;
    const Curl* curl = curlLibrary();
    curl->easyCleanup(static_cast<CURL*>(m_handle));
    curl->globalCleanup();
}

bool HttpClient::get(const UrlParts& parts, const Sink& sink, const FetchLimits& limits,
                     const std::atomic<bool>* cancel)
{
    CURL* const curl = static_cast<CURL*>(m_handle);
    // The scheme is compared case-sensitively with the lower-case names. Any other scheme, or a
    // client without a handle, fails before the handle is touched.
    if (!curl || (parts.scheme != u"http" && parts.scheme != u"https"))
        return false;
    const Curl& api = *curlLibrary();
    // One handle for the whole run keeps its connection and name caches; the options of
    // the previous request are cleared.
    api.easyReset(curl);

    // These byte arrays hold the UTF-8 strings whose pointers are passed to libcurl, and they live
    // until get returns.
    const QByteArray address = requestAddress(parts).toUtf8();
    const QByteArray user = parts.user.toUtf8();
    const QByteArray password = parts.password.toUtf8();
    HeaderList headers{api};
    headers.add("Accept: */*");
    headers.add("Pragma: no-cache");
    headers.add("Cache-Control: no-cache");
    Transfer transfer{&sink, cancel};

    api.easySetopt(curl, CURLOPT_URL, address.constData());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easySetopt(curl, CURLOPT_PATH_AS_IS, 1L);  // the object goes out as the address has it
    api.easySetopt(curl, CURLOPT_HTTPGET, 1L);
    // Requests always go out as HTTP/1.0.
    api.easySetopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    api.easySetopt(curl, CURLOPT_USERAGENT, userAgent);
    api.easySetopt(curl, CURLOPT_HTTPHEADER, headers.list);
    // Credentials are set only when one of them is given. The reset above has already cleared any
    // credentials from the previous request.
    if (!user.isEmpty() || !password.isEmpty()) {
        api.easySetopt(curl, CURLOPT_USERNAME, user.constData());
        api.easySetopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // runs off the window's thread
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    api.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    api.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // Asks libcurl for a 256 KiB (262,144-byte) receive buffer.
    api.easySetopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, receive);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Without progress reporting turned on, libcurl never calls the progress callback, and cancel
    // would have no effect.
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

    // Blocks until the body has arrived, or until a failure, a timeout, the sink's refusal or a
    // cancel ends the transfer.
    const CURLcode result = api.easyPerform(curl);
    // Nothing of this request may outlive it: the lists and buffers above go now.
    api.easySetopt(curl, CURLOPT_HTTPHEADER, nullptr);
    return result == CURLE_OK;
}

HttpClient& httpClient()
{
    // Only the first call creates the client and registers the clean-up. After releaseHttpClient,
    // a later call would make a new client and register the clean-up again.
    auto& client = instance();
    if (!client) {
        client = std::make_unique<HttpClient>();
        lifecycle::registerExitCleanup([] { releaseHttpClient(); });
    }
    return *client;
}

// Resetting runs the destructor. A second call finds the pointer empty and does nothing.
void releaseHttpClient() { instance().reset(); }

}  // namespace tools
