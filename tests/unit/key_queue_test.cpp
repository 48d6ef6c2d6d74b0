// The key queue between the watcher thread and the main loop, and the
// decoding of input event records into queued codes.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "input/key_queue.h"
#include "input/key_records.h"
#include "tests/key_event_fixture.h"

namespace {

void drainKeyQueue() {
    while (popKeyEvent() != -1) {
    }
}

}  // namespace

TEST(KeyQueue, EscapeBehindOtherCodesIsSeenOnlyAfterThem) {
    drainKeyQueue();
    EXPECT_EQ(popKeyEvent(), -1);
    EXPECT_FALSE(escapePressed());
    for (int32_t code : {KEY_A, KEY_SPACE, KEY_ENTER, KEY_Q, KEY_SPACE}) pushKeyEvent(code);
    pushKeyEvent(KEY_CODE_ESC);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(escapePressed()) << "call " << i;
    EXPECT_TRUE(escapePressed());
    EXPECT_EQ(popKeyEvent(), -1);
}

TEST(KeyQueue, ProducerAndConsumerThreadsLoseNothingAndKeepOrder) {
    drainKeyQueue();
    constexpr int32_t COUNT = 50000;
    std::thread producer([] {
        for (int32_t code = 0; code < COUNT; ++code) pushKeyEvent(code);
    });
    std::vector<int32_t> received;
    received.reserve(COUNT);
    while (static_cast<int32_t>(received.size()) < COUNT) {
        int32_t code = popKeyEvent();
        if (code != -1) received.push_back(code);
    }
    producer.join();
    EXPECT_EQ(popKeyEvent(), -1);
    for (int32_t i = 0; i < COUNT; ++i) {
        ASSERT_EQ(received[i], i);
    }
}

TEST(KeyRecords, QueuesPressesAndRepeatsOfWholeRecordsOnly) {
    drainKeyQueue();
    // What a keyboard sends for "a" pressed, held, released, then escape.
    const input_event records[] = {
        record(EV_MSC, MSC_SCAN, 0x1e), record(EV_KEY, KEY_A, 1), record(EV_SYN, SYN_REPORT, 0),
        record(EV_KEY, KEY_A, 2),       record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_A, 2),
        record(EV_MSC, MSC_SCAN, 0x1e), record(EV_KEY, KEY_A, 0),   record(EV_SYN, SYN_REPORT, 0),
        record(EV_REL, REL_X, 5),       record(EV_KEY, KEY_ESC, 1),
    };
    EXPECT_EQ(queueKeyRecords(records, sizeof records), 4u);
    EXPECT_EQ(takeQueuedCodes(), (std::vector<int32_t>{KEY_A, KEY_A, KEY_A, KEY_ESC}));

    // A record cut short at the end of the data is not decoded.
    EXPECT_EQ(queueKeyRecords(records, 2 * sizeof(input_event) - 1), 0u);
    EXPECT_EQ(queueKeyRecords(records + 1, 2 * sizeof(input_event) - 1), 1u);
    EXPECT_EQ(takeQueuedCodes(), (std::vector<int32_t>{KEY_A}));
}
