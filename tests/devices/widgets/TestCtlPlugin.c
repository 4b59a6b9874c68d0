/* tests/devices/widgets/TestCtlPlugin.c — an ALSA control plug-in for the mixer tests, so that
 * the real alsa-lib simple mixer runs without a sound card. It offers "Master Playback Volume",
 * unless left out "PCM Playback Volume", and when asked "Capture Volume" (a recording level),
 * each stereo or mono with a configured range:
 *
 *   ctl.default { type wavortest  master 2  pcm 0  capture 2  min 10  max 110 }
 *
 * (master / pcm / capture: channel count, 0 leaves the element out; capture is left out unless
 * given). Every handle of this process shares
 * one set of values; a change made through one is announced to every open handle through its
 * poll descriptor, as a sound card's driver does. The values start at the minimum, and keep
 * what was written while the configuration stays the same (as a card keeps them when the last
 * program closes it). */
#define _GNU_SOURCE /* pipe2 */
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_HANDLES 16
#define MAX_EVENTS 64

#define ELEMENTS 3
static const char* const kNames[ELEMENTS] = {"Master Playback Volume", "PCM Playback Volume",
                                             "Capture Volume"};

struct element {
    int channels; /* 0: absent */
    long values[2];
};

static struct {
    int configured;
    struct element elements[ELEMENTS];
    long min, max;
} g_card;

struct handle {
    snd_ctl_ext_t ext;
    int pipe[2];
    int subscribed;
    int events[MAX_EVENTS];
    int head, count;
};

static struct handle* g_open[MAX_HANDLES];

static int present(int key)
{
    return key >= 0 && key < ELEMENTS && g_card.elements[key].channels > 0;
}

static int elem_count(snd_ctl_ext_t* ext)
{
    (void)ext;
    return present(0) + present(1) + present(2);
}

static int elem_list(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id)
{
    (void)ext;
    int key = 0; /* the offset-th element present */
    for (unsigned int seen = 0; key < ELEMENTS; ++key) {
        if (present(key) && seen++ == offset) break;
    }
    if (!present(key)) return -EINVAL;
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, kNames[key]);
    return 0;
}

static snd_ctl_ext_key_t find_elem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id)
{
    (void)ext;
    const char* name = snd_ctl_elem_id_get_name(id);
    for (int key = 0; key < ELEMENTS; ++key) {
        if (present(key) && strcmp(name, kNames[key]) == 0) return (snd_ctl_ext_key_t)key;
    }
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

static int get_attribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc,
                         unsigned int* count)
{
    (void)ext;
    if (!present((int)key)) return -EINVAL;
    *type = SND_CTL_ELEM_TYPE_INTEGER;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    *count = (unsigned int)g_card.elements[key].channels;
    return 0;
}

static int get_integer_info(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* min, long* max,
                            long* step)
{
    (void)ext;
    if (!present((int)key)) return -EINVAL;
    *min = g_card.min;
    *max = g_card.max;
    *step = 0;
    return 0;
}

static int read_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
    (void)ext;
    if (!present((int)key)) return -EINVAL;
    for (int c = 0; c < g_card.elements[key].channels; ++c)
        value[c] = g_card.elements[key].values[c];
    return 0;
}

static void announce(int key)
{
    for (int i = 0; i < MAX_HANDLES; ++i) {
        struct handle* h = g_open[i];
        if (!h || !h->subscribed || h->count == MAX_EVENTS) continue;
        h->events[(h->head + h->count) % MAX_EVENTS] = key;
        h->count++;
        const char byte = 1;
        if (write(h->pipe[1], &byte, 1) < 0) continue;
    }
}

static int write_integer(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value)
{
    (void)ext;
    if (!present((int)key)) return -EINVAL;
    int changed = 0;
    for (int c = 0; c < g_card.elements[key].channels; ++c) {
        if (value[c] < g_card.min || value[c] > g_card.max) return -EINVAL;
        if (g_card.elements[key].values[c] != value[c]) changed = 1;
        g_card.elements[key].values[c] = value[c];
    }
    if (changed) announce((int)key);
    return changed;
}

static void subscribe_events(snd_ctl_ext_t* ext, int subscribe)
{
    ((struct handle*)ext->private_data)->subscribed = subscribe;
}

static int read_event(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* event_mask)
{
    struct handle* h = ext->private_data;
    if (h->count == 0) return -EAGAIN;
    char byte;
    if (read(h->pipe[0], &byte, 1) < 0) { /* the queue counts; the byte only wakes poll */
    }
    const int key = h->events[h->head];
    h->head = (h->head + 1) % MAX_EVENTS;
    h->count--;
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, kNames[key]);
    *event_mask = SND_CTL_EVENT_MASK_VALUE;
    return 1;
}

static void close_handle(snd_ctl_ext_t* ext)
{
    struct handle* h = ext->private_data;
    for (int i = 0; i < MAX_HANDLES; ++i) {
        if (g_open[i] == h) g_open[i] = NULL;
    }
    close(h->pipe[0]);
    close(h->pipe[1]);
    free(h);
}

static const snd_ctl_ext_callback_t kCallbacks = {
    .close = close_handle,
    .elem_count = elem_count,
    .elem_list = elem_list,
    .find_elem = find_elem,
    .get_attribute = get_attribute,
    .get_integer_info = get_integer_info,
    .read_integer = read_integer,
    .write_integer = write_integer,
    .subscribe_events = subscribe_events,
    .read_event = read_event,
};

static long config_integer(snd_config_t* conf, const char* key, long fallback)
{
    snd_config_t* node;
    long value;
    if (snd_config_search(conf, key, &node) < 0 || snd_config_get_integer(node, &value) < 0)
        return fallback;
    return value;
}

SND_CTL_PLUGIN_DEFINE_FUNC(wavortest)
{
    (void)root;
    const int master = (int)config_integer(conf, "master", 2);
    const int pcm = (int)config_integer(conf, "pcm", 2);
    const int capture = (int)config_integer(conf, "capture", 0);
    const long min = config_integer(conf, "min", 0);
    const long max = config_integer(conf, "max", 100);
    if (!g_card.configured || g_card.elements[0].channels != master ||
        g_card.elements[1].channels != pcm || g_card.elements[2].channels != capture ||
        g_card.min != min || g_card.max != max) {
        memset(&g_card, 0, sizeof g_card);
        g_card.configured = 1;
        g_card.elements[0].channels = master;
        g_card.elements[1].channels = pcm;
        g_card.elements[2].channels = capture;
        g_card.min = min;
        g_card.max = max;
        for (int key = 0; key < ELEMENTS; ++key) {
            g_card.elements[key].values[0] = g_card.elements[key].values[1] = min;
        }
    }
    int slot = 0;
    while (slot < MAX_HANDLES && g_open[slot]) ++slot;
    if (slot == MAX_HANDLES) return -ENOMEM;
    struct handle* h = calloc(1, sizeof *h);
    if (!h) return -ENOMEM;
    if (pipe2(h->pipe, O_NONBLOCK | O_CLOEXEC) < 0) {
        free(h);
        return -errno;
    }
    h->ext.version = SND_CTL_EXT_VERSION;
    strcpy(h->ext.id, "wavortest");
    strcpy(h->ext.driver, "wavortest");
    strcpy(h->ext.name, "Wavor test mixer");
    strcpy(h->ext.longname, "Wavor test mixer");
    strcpy(h->ext.mixername, "Wavor test mixer");
    h->ext.poll_fd = h->pipe[0];
    h->ext.callback = &kCallbacks;
    h->ext.private_data = h;
    const int err = snd_ctl_ext_create(&h->ext, name, mode);
    if (err < 0) {
        close(h->pipe[0]);
        close(h->pipe[1]);
        free(h);
        return err;
    }
    g_open[slot] = h;
    *handlep = h->ext.handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(wavortest);
