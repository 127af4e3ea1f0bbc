// standins/corebus_media.cpp -- the media commands until they land; they
// will act on the call ports' media.
#include "standins/corebus_media.h"

#include "standins/standin_log.h"

void soap_delete_file(const str&)
{
    standin_called("DeleteFile");
}

void soap_call_mute(const str&)
{
    standin_called("CallMute");
}

void soap_conf_mute(const str&)
{
    standin_called("ConfMute");
}

void soap_play_conference_annoucement(const str&)
{
    standin_called("PlayConferenceAnnoucement");
}

void soap_set_recording(const str&)
{
    standin_called("SetRecording");
}

void soap_change_record_filename(const str&)
{
    standin_called("ChangeRecordFilename");
}

void soap_set_playfile(const str&)
{
    standin_called("SetPlayfile");
}

void soap_set_playback_speed(const str&)
{
    standin_called("SetPlaybackSpeed");
}

void soap_set_moh_file(const str&)
{
    standin_called("SetMohFile");
}

void soap_change_rtp_dest(const str&)
{
    standin_called("ChangeRTPDest");
}

void soap_connect_calls(const str&)
{
    standin_called("ConnectCalls");
}
