#pragma once
// A DirectPlay object for tests and benchmarks that run the network driver without a network: every
// session operation succeeds, nothing is ever received, and sends succeed. Doubles override Send and
// Receive to record or feed messages.
#include "platform/dplay/dplay.h"

class QuietDirectPlay : public DirectPlayInterface {
  public:
    ~QuietDirectPlay() override = default;

    HRESULT InitializeConnection(const char*) override { return DP_OK; }
    HRESULT Open(const DPSessionDesc*, DWORD) override { return DP_OK; }
    HRESULT Close() override { return DP_OK; }
    HRESULT GetSessionDesc(DPSessionDesc*) override { return DP_OK; }
    HRESULT SetSessionDesc(const DPSessionDesc*) override { return DP_OK; }
    HRESULT CreatePlayer(DPID*, const char*, DWORD) override { return DP_OK; }
    HRESULT DestroyPlayer(DPID) override { return DP_OK; }
    HRESULT Send(DPID, DPID, DWORD, const void*, DWORD) override { return DP_OK; }
    HRESULT Receive(DPID*, DPID*, DWORD, void*, DWORD*) override { return DPERR_NOMESSAGES; }
    DWORD AddRef() override { return 1; }
    DWORD Release() override { return 1; }
};
