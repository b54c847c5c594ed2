#pragma once
// The DirectPlay object of this platform: a session over ENet on UDP. The machine that creates the
// session is its hub: every other machine holds one ENet connection to it, and it keeps the player
// table and forwards messages between machines. Guaranteed messages travel ENet's reliable ordered
// channel together with the session's own control records; plain messages travel an unsequenced
// channel (ENet sends those too long for one datagram as reliable fragments). Ids: the creator is
// machine 0 and admits the others as machines 1, 2, ...; machine m hands out player ids
// m * 65536 + n with n from 2 (the creator's server player is 1), so ids are unique without a round
// trip and never 0 or 0xFFFFFFFF. Every call services the connection without waiting.
//
// Trust: records from other machines are checked where they enter (lengths, and that a machine only
// speaks for its own players); anything malformed is dropped.
#include "platform/dplay/dplay.h"
#include "platform/dplay/fault_hook.h"

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class EnetDirectPlay final : public DirectPlayInterface {
  public:
    EnetDirectPlay();

    HRESULT InitializeConnection(const char* address) override;
    HRESULT Open(const DPSessionDesc* desc, DWORD flags) override;
    HRESULT Close() override;
    HRESULT GetSessionDesc(DPSessionDesc* desc) override;
    HRESULT SetSessionDesc(const DPSessionDesc* desc) override;
    HRESULT CreatePlayer(DPID* id, const char* shortName, DWORD flags) override;
    HRESULT DestroyPlayer(DPID id) override;
    HRESULT Send(DPID from, DPID to, DWORD flags, const void* data, DWORD size) override;
    HRESULT Receive(DPID* from, DPID* to, DWORD flags, void* data, DWORD* size) override;
    DWORD AddRef() override;
    DWORD Release() override;

    // The UDP port the session listens on (creator only; 0 otherwise).
    uint16_t localPort() const;
    // Services the connection once without receiving: lets a test move traffic of a machine that
    // has nothing to read.
    void pump();
    // Installs the damage hook on this object's plain sends (replacing the previous one).
    void setFaults(const DPlayFaults& faults);
    DPlayFaultStats faultStats() const;

  private:
    ~EnetDirectPlay() override;

    enum class State { IDLE, CREATED, JOINING, JOINED, LOST };

    struct Player {
        uint16_t machine = 0;
        std::string name;
    };
    struct Message {
        DPID from = 0;
        DPID to = 0;
        std::vector<uint8_t> bytes;
    };
    struct Outgoing {
        DPID from = 0;
        DPID to = 0;
        bool guaranteed = false;
        std::vector<uint8_t> bytes;
    };

    void handleEvent(const ENetEvent& event);
    void handleRecord(uint16_t machine, const uint8_t* data, size_t size, bool reliable);
    void admit(ENetPeer* peer);
    void machineGone(uint16_t machine);
    void sessionLost();
    void addPlayer(DPID id, uint16_t machine, const std::string& name, bool announce);
    void removePlayer(DPID id, bool announce);
    void queueSystem(DWORD type, DPID id);
    void deliverLocal(DPID from, DPID to, const std::vector<uint8_t>& bytes);
    void transmit(const Outgoing& message);
    void releaseHeld();
    void sendTo(ENetPeer* peer, const std::vector<uint8_t>& record, bool reliable);
    void broadcast(const std::vector<uint8_t>& record, uint16_t exceptMachine, bool reliable);
    ENetPeer* peerOf(uint16_t machine) const;
    bool isLocal(DPID id) const;
    void reset();

    std::atomic<DWORD> references_{1};
    State state_ = State::IDLE;
    bool addressSet_ = false;
    ENetAddress address_{};
    ENetHost* host_ = nullptr;
    ENetPeer* hub_ = nullptr; // a joined machine's connection to the creator
    uint16_t machine_ = 0;
    uint16_t nextMachine_ = 1;
    uint32_t nextPlayer_ = 2;
    DPSessionDesc desc_{};
    std::map<DPID, Player> players_;
    std::map<uint16_t, ENetPeer*> machines_; // creator: the admitted machines
    std::deque<Message> inbox_;
    std::unique_ptr<DPlayFaultHook> faults_;
    std::vector<Outgoing> held_;
};

// A new unconnected object with one reference.
DirectPlayInterface* createEnetDirectPlay();
