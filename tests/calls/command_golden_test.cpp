// Every command body byte for byte, read back field for field by the core's
// own command reader, and each whole queued text well-formed XML for python3.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>

#include "calls/command_builders.h"
#include "calls_fixture.h"
#include "corebus/bus_fields.h"
#include "runtime/xml.h"

namespace command_golden_test {

// Checks what the command builders queue for the core, byte by byte and field by field. Each row
// of table() pairs a builder call with the body it must give and with the fields read_back() must
// find in that body. The first test runs the rows in turn, with default_settings() before each,
// and then hands all the queued texts to python3 in one file. The second test sends commands that
// carry passwords and searches the log for them. The builder call sits in a function, so that
// building the table queues nothing and each row sees the settings of its own round.
struct golden {
    // Added to the message of a failed check: one loop runs all rows, so without it a failure
    // would not tell which row it came from.
    const char* label;
    std::function<void()> send;
    // Compared with what body_of() cuts out of the queued text, so it starts at the opening tag of
    // the command and ends at its closing tag, with the texts inside still escaped.
    const char* body;
    // The fields as the core reads them, "Name=value" joined by '|'.
    const char* fields;
};

// At namespace scope because the row's lambda captures nothing and runs only when the loop calls
// it. The command repeats CallID for each entry in this order: 12, 17, 23.
std::vector<str> legs3 = {str("12"), str("17"), str("23")};

// Leaves SetRecording without any limit to write: the row using it expects Duration 0, where the
// row before it gets 3600 from the default settings.
void no_duration_limit()
{
    // Emptied rather than set to 0, so that the row covers a recording limit that is not set at
    // all.
    set_setting_raw(setting_max_rec_duration, str());
    // Both settings have to change for this row: its expected 0 stands for an empty recording
    // limit together with a call limit of 0.
    set_setting_raw(setting_max_call_duration, str("0"));
}

// Hands out one shared list by reference. The first test walks it and later compares its size with
// the number of texts collected, so both uses must see the same rows.
const std::vector<golden>& table()
{
    // Built once, on the first call. The builders do not run here, only when a row's send is
    // called. A new row needs its body in the exact element order of the builder, and its fields
    // in the same order but unescaped: a&lt;b&amp;c in the body is a<b&c in the fields.
    static const std::vector<golden> rows = {
        {"ClearDialogTimeout 12", [] { sns_clear_dialog_timeout("12"); },
         "<sns:ClearDialogTimeout><CallID>12</CallID></sns:ClearDialogTimeout>", "CallID=12"},
        {"ConnectCalls 12 17", [] { sns_connect_calls("12", "17"); },
         "<sns:ConnectCalls><CallID>12</CallID><CallID>17</CallID></sns:ConnectCalls>", "CallID=12|CallID=17"},
        {"a Call-ID with < and & is escaped", [] { sns_send_reinvite("a<b&c"); },
         "<sns:SendReinvite><CallID>a&lt;b&amp;c</CallID></sns:SendReinvite>", "CallID=a<b&c"},
        {"SetDialogState 180 rings with Ring180 true",
         [] { sns_set_dialog_state(0, "5", "", true, false, false, "", false, 180, "Ringing", "", false); },
         "<sns:SetDialogState><CallID>5</CallID><PlayFile></PlayFile><PlayLoop>true</PlayLoop>"
         "<PlayAlert>false</PlayAlert><ConfDest></ConfDest><AnalyseDTMF>false</AnalyseDTMF>"
         "<StateCode>180</StateCode><Ring180>true</Ring180><StateReason>Ringing</StateReason>"
         "<Moderator>false</Moderator></sns:SetDialogState>",
         "CallID=5|PlayFile=|PlayLoop=true|PlayAlert=false|ConfDest=|AnalyseDTMF=false|StateCode=180|"
         "Ring180=true|StateReason=Ringing|Moderator=false"},
        {"SetDialogState 183 with Ring180 false",
         [] { sns_set_dialog_state(0, "5", "", false, false, false, "", false, 183, "Session Progress", "", false); },
         "<sns:SetDialogState><CallID>5</CallID><PlayFile></PlayFile><PlayLoop>false</PlayLoop>"
         "<PlayAlert>false</PlayAlert><ConfDest></ConfDest><AnalyseDTMF>false</AnalyseDTMF>"
         "<StateCode>183</StateCode><Ring180>false</Ring180><StateReason>Session Progress</StateReason>"
         "<Moderator>false</Moderator></sns:SetDialogState>",
         "CallID=5|PlayFile=|PlayLoop=false|PlayAlert=false|ConfDest=|AnalyseDTMF=false|StateCode=183|"
         "Ring180=false|StateReason=Session Progress|Moderator=false"},
        {"SetDialogState 181 has no Ring180",
         [] { sns_set_dialog_state(0, "5", "", false, false, false, "", false, 181, "Forwarded", "", false); },
         "<sns:SetDialogState><CallID>5</CallID><PlayFile></PlayFile><PlayLoop>false</PlayLoop>"
         "<PlayAlert>false</PlayAlert><ConfDest></ConfDest><AnalyseDTMF>false</AnalyseDTMF>"
         "<StateCode>181</StateCode><StateReason>Forwarded</StateReason>"
         "<Moderator>false</Moderator></sns:SetDialogState>",
         "CallID=5|PlayFile=|PlayLoop=false|PlayAlert=false|ConfDest=|AnalyseDTMF=false|StateCode=181|"
         "StateReason=Forwarded|Moderator=false"},
        {"SetDialogState 1487, Cache right after AnalyseDTMF, Picture and ConfDest set",
         [] {
             // The play text shows two changes at once: $m becomes audio_moh, and the two blanks
             // before space10 shrink to one, which gives "audio_moh/a.wav space10". The code 1487
             // is written as passed and brings no Ring180, which the rows above show for 180 and
             // 183 but not for 181. Picture and Cache appear here, while the rows above, with an
             // empty picture and false flags, have neither element.
             sns_set_dialog_state(0, "5", "$m/a.wav  space10", false, true, true, "conf&1", true, 1487,
                                  "Request Terminated", "pic<1>", true);
         },
         "<sns:SetDialogState><CallID>5</CallID><PlayFile>audio_moh/a.wav space10</PlayFile>"
         "<PlayLoop>false</PlayLoop><PlayAlert>true</PlayAlert><ConfDest>conf&amp;1</ConfDest>"
         "<AnalyseDTMF>true</AnalyseDTMF><Cache>true</Cache><StateCode>1487</StateCode>"
         "<StateReason>Request Terminated</StateReason><Picture>pic&lt;1&gt;</Picture>"
         "<Moderator>true</Moderator></sns:SetDialogState>",
         "CallID=5|PlayFile=audio_moh/a.wav space10|PlayLoop=false|PlayAlert=true|ConfDest=conf&1|"
         "AnalyseDTMF=true|Cache=true|StateCode=1487|StateReason=Request Terminated|Picture=pic<1>|"
         "Moderator=true"},
        {"SetDialogTimeout 30000 ring and an empty Arg2",
         [] { sns_set_dialog_timeout("7", "30000", "ring", ""); },
         "<sns:SetDialogTimeout><CallID>7</CallID><Arg1>ring</Arg1><Arg2></Arg2><Expires>30000</Expires>"
         "</sns:SetDialogTimeout>",
         "CallID=7|Arg1=ring|Arg2=|Expires=30000"},
        {"SetDialogTimeout without Expires", [] { sns_set_dialog_timeout("7", "", "ring", "x"); },
         "<sns:SetDialogTimeout><CallID>7</CallID><Arg1>ring</Arg1><Arg2>x</Arg2></sns:SetDialogTimeout>",
         "CallID=7|Arg1=ring|Arg2=x"},
        {"SetRecording with a file gives Duration max_rec_duration",
         [] { sns_set_recording("7", "tape", "rec/1.wav", true, false); },
         "<sns:SetRecording><CallID>7</CallID><ID>tape</ID><RecordCompress>true</RecordCompress>"
         "<RecordFile>rec/1.wav</RecordFile><Duration>3600</Duration><Append>false</Append></sns:SetRecording>",
         "CallID=7|ID=tape|RecordCompress=true|RecordFile=rec/1.wav|Duration=3600|Append=false"},
        {"SetRecording, empty max_rec_duration and max_call_duration 0 give Duration 0",
         [] {
             // Has to run inside the row: the loop calls default_settings() just before send, so
             // the change belongs between that call and the builder.
             no_duration_limit();
             // A Duration of 0 is still written as an element. It is the empty file name, as in
             // the next row, that leaves the element out.
             sns_set_recording("7", "page", "p.wav", false, true);
         },
         "<sns:SetRecording><CallID>7</CallID><ID>page</ID><RecordCompress>false</RecordCompress>"
         "<RecordFile>p.wav</RecordFile><Duration>0</Duration><Append>true</Append></sns:SetRecording>",
         "CallID=7|ID=page|RecordCompress=false|RecordFile=p.wav|Duration=0|Append=true"},
        {"SetRecording without a file has no Duration", [] { sns_set_recording("7", "record", "", false, true); },
         "<sns:SetRecording><CallID>7</CallID><ID>record</ID><RecordCompress>false</RecordCompress>"
         "<RecordFile></RecordFile><Append>true</Append></sns:SetRecording>",
         "CallID=7|ID=record|RecordCompress=false|RecordFile=|Append=true"},
        {"SetDialogPolicy not found is CallID and Found only",
         [] { sns_set_dialog_policy(false, true, "9", "true", "r", "u", "secret", "60"); },
         "<sns:SetDialogPolicy><CallID>9</CallID><Found>false</Found></sns:SetDialogPolicy>",
         "CallID=9|Found=false"},
        {"SetDialogPolicy found writes an empty ChallengeRefresh",
         [] { sns_set_dialog_policy(true, true, "9", "false", "example.org", "alice", "pw", ""); },
         "<sns:SetDialogPolicy><CallID>9</CallID><Found>true</Found><Trusted>false</Trusted>"
         "<Realm>example.org</Realm><Username>alice</Username><Password>pw</Password>"
         "<ChallengeRefresh></ChallengeRefresh><Trunk>true</Trunk></sns:SetDialogPolicy>",
         "CallID=9|Found=true|Trusted=false|Realm=example.org|Username=alice|Password=pw|ChallengeRefresh=|Trunk=true"},
        {"minimal StartDialog",
         [] {
             // Shows which elements stay when their value is empty or false. AlertInfo and
             // OutboundProxy are written empty, AnalyseDTMF and CodecLock are written as false,
             // while Identity, CLIP, PrivacyStyle, Trunk, Secure, AcceptRedirect, Codec and the
             // other optional ones disappear.
             sns_start_dialog("c1@pbx", "sip:40@example.org", "<sip:41@example.org>", "<sip:40@example.org>", "", "",
                              "", false, "", "", "", "", "", false, "", "", "", false, "", false, false);
         },
         "<sns:StartDialog><CallID>c1@pbx</CallID><AlertInfo></AlertInfo><URI>sip:40@example.org</URI>"
         "<From>&lt;sip:41@example.org&gt;</From><To>&lt;sip:40@example.org&gt;</To>"
         "<OutboundProxy></OutboundProxy><AnalyseDTMF>false</AnalyseDTMF><CodecLock>false</CodecLock>"
         "</sns:StartDialog>",
         "CallID=c1@pbx|AlertInfo=|URI=sip:40@example.org|From=<sip:41@example.org>|To=<sip:40@example.org>|"
         "OutboundProxy=|AnalyseDTMF=false|CodecLock=false"},
        {"full StartDialog in field order",
         [] {
             // The elements do not follow the order of the arguments. The proxy is passed before
             // "ring" but comes out after PrivacyStyle, and "div" is passed before the trunk but
             // comes out after Password. Each text value differs from the others, so two swapped
             // texts would show in the body.
             sns_start_dialog("c2", "sip:a@b", "f", "t", "sip:proxy", "ring", "id", true, "rpid", "div", "3", "reg",
                              "8", true, "user", "pass", "pic", true, "0 8", true, true);
         },
         "<sns:StartDialog><CallID>c2</CallID><AlertInfo>ring</AlertInfo><URI>sip:a@b</URI><From>f</From><To>t</To>"
         "<Identity>id</Identity><CLIP>true</CLIP><PrivacyStyle>rpid</PrivacyStyle>"
         "<OutboundProxy>sip:proxy</OutboundProxy><Trunk>3</Trunk><Registration>reg</Registration>"
         "<OtherSide>8</OtherSide><Secure>true</Secure><Username>user</Username><Password>pass</Password>"
         "<Diversion>div</Diversion><Picture>pic</Picture><AcceptRedirect>true</AcceptRedirect>"
         "<AnalyseDTMF>true</AnalyseDTMF><Codec>0 8</Codec><CodecLock>true</CodecLock></sns:StartDialog>",
         "CallID=c2|AlertInfo=ring|URI=sip:a@b|From=f|To=t|Identity=id|CLIP=true|PrivacyStyle=rpid|"
         "OutboundProxy=sip:proxy|Trunk=3|Registration=reg|OtherSide=8|Secure=true|Username=user|Password=pass|"
         "Diversion=div|Picture=pic|AcceptRedirect=true|AnalyseDTMF=true|Codec=0 8|CodecLock=true"},
        {"media StartDialog", [] { sns_start_media_dialog("m1", "239.1.1.1:5004", "t", ""); },
         "<sns:StartDialog><CallID>m1</CallID><MediaDestination>239.1.1.1:5004</MediaDestination><To>t</To>"
         "</sns:StartDialog>",
         "CallID=m1|MediaDestination=239.1.1.1:5004|To=t"},
        {"SetPlayfile to three legs", [] { sns_set_playfile(legs3, "$m/page.wav", true, false, true); },
         "<sns:SetPlayfile><CallID>12</CallID><CallID>17</CallID><CallID>23</CallID><PlayLoop>false</PlayLoop>"
         "<PlayFile>audio_moh/page.wav</PlayFile><PlayAlert>true</PlayAlert><Cache>true</Cache></sns:SetPlayfile>",
         "CallID=12|CallID=17|CallID=23|PlayLoop=false|PlayFile=audio_moh/page.wav|PlayAlert=true|Cache=true"},
        {"SetPlayfile with a speed", [] { sns_set_playfile_speed("4", "x.wav", false, true, "150"); },
         "<sns:SetPlayfile><CallID>4</CallID><PlayLoop>true</PlayLoop><Cache>false</Cache><PlayFile>x.wav</PlayFile>"
         "<Speed>150</Speed><PlayAlert>true</PlayAlert></sns:SetPlayfile>",
         "CallID=4|PlayLoop=true|Cache=false|PlayFile=x.wav|Speed=150|PlayAlert=true"},
        {"SetPlayfile without a speed", [] { sns_set_playfile_speed("4", "", false, false, ""); },
         "<sns:SetPlayfile><CallID>4</CallID><PlayLoop>false</PlayLoop><Cache>false</Cache><PlayFile></PlayFile>"
         "<PlayAlert>true</PlayAlert></sns:SetPlayfile>",
         "CallID=4|PlayLoop=false|Cache=false|PlayFile=|PlayAlert=true"},
        {"SetPlaybackSpeed", [] { sns_set_playback_speed("4", -2); },
         "<sns:SetPlaybackSpeed><CallID>4</CallID><Speed>-2</Speed></sns:SetPlaybackSpeed>", "CallID=4|Speed=-2"},
        {"SetMohFile from a file: source", [] { sns_set_moh_file("3", "file:jazz.wav", 65536, 4); },
         "<sns:SetMohFile><CallID>3</CallID><MOHFile>audio_moh/jazz.wav</MOHFile><MOHDestination>65536"
         "</MOHDestination><MOHDelta>4</MOHDelta></sns:SetMohFile>",
         "CallID=3|MOHFile=audio_moh/jazz.wav|MOHDestination=65536|MOHDelta=4"},
        {"SetMohFile from an rtp source", [] { sns_set_moh_file("3", "rtp:239.0.0.1:4000", 8192, -128); },
         "<sns:SetMohFile><CallID>3</CallID><MOHFile>rtp:239.0.0.1:4000</MOHFile><MOHDestination>8192"
         "</MOHDestination><MOHDelta>-128</MOHDelta></sns:SetMohFile>",
         "CallID=3|MOHFile=rtp:239.0.0.1:4000|MOHDestination=8192|MOHDelta=-128"},
        {"SetMohFile with an empty source stops the music", [] { sns_set_moh_file("3", "", 0, -512); },
         "<sns:SetMohFile><CallID>3</CallID><MOHFile></MOHFile><MOHDestination>0</MOHDestination>"
         "<MOHDelta>-512</MOHDelta></sns:SetMohFile>",
         "CallID=3|MOHFile=|MOHDestination=0|MOHDelta=-512"},
        {"SetCodecs", [] { sns_set_codecs("3", "", true); },
         "<sns:SetCodecs><CallID>3</CallID><CodecLock>true</CodecLock></sns:SetCodecs>", "CallID=3|CodecLock=true"},
        {"ChangeRecordFilename", [] { sns_change_record_filename("3", "tape", "t'1.wav"); },
         "<sns:ChangeRecordFilename><CallID>3</CallID><ID>tape</ID><RecordFile>t&apos;1.wav</RecordFile>"
         "</sns:ChangeRecordFilename>",
         "CallID=3|ID=tape|RecordFile=t'1.wav"},
        {"SetListener with Add only", [] { sns_set_listener("3", "8", ""); },
         "<sns:SetListener><CallID>3</CallID><Add>8</Add></sns:SetListener>", "CallID=3|Add=8"},
        {"ChangeRTPDest", [] { sns_change_rtp_dest("3", "9"); },
         "<sns:ChangeRTPDest><CallID>3</CallID><Add>9</Add></sns:ChangeRTPDest>", "CallID=3|Add=9"},
        {"SetDialogCID", [] { sns_set_dialog_cid("3", "\"Al\" <sip:41@x>", "<sip:40@x>", true); },
         "<sns:SetDialogCID><CallID>3</CallID><From>&quot;Al&quot; &lt;sip:41@x&gt;</From>"
         "<To>&lt;sip:40@x&gt;</To><Only>true</Only></sns:SetDialogCID>",
         "CallID=3|From=\"Al\" <sip:41@x>|To=<sip:40@x>|Only=true"},
        {"SendRefer", [] { sns_send_refer("3", "sip:44@x", "f", "t", "", ""); },
         "<sns:SendRefer><CallID>3</CallID><URI>sip:44@x</URI><From>f</From><To>t</To>"
         "<OutboundProxy></OutboundProxy></sns:SendRefer>",
         "CallID=3|URI=sip:44@x|From=f|To=t|OutboundProxy="},
        {"MoveIVR", [] { sns_move_ivr("3", "4"); },
         "<sns:MoveIVR><From>3</From><To>4</To></sns:MoveIVR>", "From=3|To=4"},
        {"CallMute", [] { sns_call_mute("3", true); },
         "<sns:CallMute><CallID>3</CallID><Mute>true</Mute></sns:CallMute>", "CallID=3|Mute=true"},
        {"ConfMute", [] { sns_conf_mute("room1", false); },
         "<sns:ConfMute><Conference>room1</Conference><Mute>false</Mute></sns:ConfMute>",
         "Conference=room1|Mute=false"},
        {"PlayConferenceAnnoucement", [] { sns_play_conference_annoucement("", "room1", "$a/joined.wav"); },
         "<sns:PlayConferenceAnnoucement><Conference>room1</Conference><Name>audio_en/joined.wav</Name>"
         "</sns:PlayConferenceAnnoucement>",
         "Conference=room1|Name=audio_en/joined.wav"},
        {"FaxDetection", [] { sns_fax_detection("3", true); },
         "<sns:FaxDetection><CallID>3</CallID><Fax>true</Fax></sns:FaxDetection>", "CallID=3|Fax=true"},
        {"StartT38", [] { sns_start_t38("3"); }, "<sns:StartT38><CallID>3</CallID></sns:StartT38>", "CallID=3"},
        {"SendNotifyTalk", [] { sns_send_notify_talk("3", "talk"); },
         "<sns:SendNotifyTalk><CallID>3</CallID><Event>talk</Event></sns:SendNotifyTalk>", "CallID=3|Event=talk"},
        {"SendAOC", [] { sns_send_aoc("3", "<aoc>1</aoc>"); },
         "<sns:SendAOC><CallID>3</CallID><AOC>&lt;aoc&gt;1&lt;/aoc&gt;</AOC></sns:SendAOC>",
         "CallID=3|AOC=<aoc>1</aoc>"},
        {"SetDialogCredentials", [] { sns_set_dialog_credentials("3", "u", "p&w"); },
         "<sns:SetDialogCredentials><CallID>3</CallID><Username>u</Username><Password>p&amp;w</Password>"
         "</sns:SetDialogCredentials>",
         "CallID=3|Username=u|Password=p&w"},
        {"DeleteTrunk", [] { sns_delete_trunk("2"); },
         "<sns:DeleteTrunk><Name>2</Name></sns:DeleteTrunk>", "Name=2"},
        {"ReregisterTrunk", [] { sns_reregister_trunk("2"); },
         "<sns:ReregisterTrunk><Name>2</Name></sns:ReregisterTrunk>", "Name=2"},
        {"SetRegisterPolicy not found", [] { sns_set_register_policy(false, "r1", "t", "x", "u", "p", "30"); },
         "<sns:SetRegisterPolicy><CallID>r1</CallID><Found>false</Found></sns:SetRegisterPolicy>",
         "CallID=r1|Found=false"},
        {"SetRegisterPolicy found leaves an empty ChallengeRefresh out",
         [] { sns_set_register_policy(true, "r1", "false", "example.org", "41", "pw", ""); },
         "<sns:SetRegisterPolicy><CallID>r1</CallID><Found>true</Found><Trusted>false</Trusted>"
         "<Realm>example.org</Realm><Username>41</Username><Password>pw</Password></sns:SetRegisterPolicy>",
         "CallID=r1|Found=true|Trusted=false|Realm=example.org|Username=41|Password=pw"},
        {"RegisterResponse with the largest CSeq",
         [] { sns_register_response("r1", 4294967295u, 200, "Ok", 3600); },
         "<sns:RegisterResponse><CallID>r1</CallID><CSeq>4294967295</CSeq><Code>200</Code>"
         "<Explanation>Ok</Explanation><Expires>3600</Expires></sns:RegisterResponse>",
         "CallID=r1|CSeq=4294967295|Code=200|Explanation=Ok|Expires=3600"},
        {"SetPassword", [] { sns_set_password("r1", "n\"w"); },
         "<sns:SetPassword><ID>r1</ID><Password>n&quot;w</Password></sns:SetPassword>", "ID=r1|Password=n\"w"},
        {"SendPassword with Index only", [] { sns_send_password("5", "", ""); },
         "<sns:SendPassword><Index>5</Index></sns:SendPassword>", "Index=5"},
        {"SendPassword with its login", [] { sns_send_password("5", "41", "pw"); },
         "<sns:SendPassword><Index>5</Index><Username>41</Username><Password>pw</Password></sns:SendPassword>",
         "Index=5|Username=41|Password=pw"},
        {"SendNotify", [] { sns_send_notify("r1", "check-sync", "text/plain", "a<b"); },
         "<sns:SendNotify><CallID>r1</CallID><Event>check-sync</Event><Type>text/plain</Type><Body>a&lt;b</Body>"
         "</sns:SendNotify>",
         "CallID=r1|Event=check-sync|Type=text/plain|Body=a<b"},
        {"SendMessage without a Subject",
         [] { sns_send_message({str("r2"), str("r1")}, "MESSAGE", "f", "t", "m1", "text/plain", "hi", {}); },
         "<sns:SendMessage><ID>r1</ID><ID>r2</ID><CallID>m1</CallID><From>f</From><To>t</To><Method>MESSAGE</Method>"
         "<Type>text/plain</Type><Body>hi</Body></sns:SendMessage>",
         "ID=r1|ID=r2|CallID=m1|From=f|To=t|Method=MESSAGE|Type=text/plain|Body=hi"},
        {"SendMessage with a Subject",
         [] {
             // Each pair becomes one OtherHeader element, in the order given, with the name as an
             // attribute and the value as text. Both are escaped: X"Y turns into X&quot;Y inside
             // the attribute. The read-back fields hold only element names and texts, so there
             // both headers read OtherHeader and just the body comparison checks their names.
             sns_send_message({str("r1")}, "MESSAGE", "f", "t", "m2", "text/plain", "hi",
                              {{str("Subject"), str("Lunch & more")}, {str("X\"Y"), str("1")}});
         },
         "<sns:SendMessage><ID>r1</ID><CallID>m2</CallID><From>f</From><To>t</To><Method>MESSAGE</Method>"
         "<Type>text/plain</Type><Body>hi</Body><OtherHeader name=\"Subject\">Lunch &amp; more</OtherHeader>"
         "<OtherHeader name=\"X&quot;Y\">1</OtherHeader></sns:SendMessage>",
         "ID=r1|CallID=m2|From=f|To=t|Method=MESSAGE|Type=text/plain|Body=hi|OtherHeader=Lunch & more|OtherHeader=1"},
        {"DeleteFile", [] { sns_delete_file("recordings/1.wav"); },
         "<sns:DeleteFile><Name>recordings/1.wav</Name></sns:DeleteFile>", "Name=recordings/1.wav"},
        {"DNSRequest", [] { sns_dns_request("_sip._udp.example.org", "7", "srv"); },
         "<sns:DNSRequest><Adr>_sip._udp.example.org</Adr><Type>srv</Type><Arg>7</Arg></sns:DNSRequest>",
         "Adr=_sip._udp.example.org|Type=srv|Arg=7"},
        {"DNSRequest escapes its Type", [] { sns_dns_request("a.example", "", "a<Password>x"); },
         "<sns:DNSRequest><Adr>a.example</Adr><Type>a&lt;Password&gt;x</Type><Arg></Arg></sns:DNSRequest>",
         "Adr=a.example|Type=a<Password>x|Arg="},
        {"Reset", [] { sns_reset(); }, "<sns:Reset></sns:Reset>", ""},
    };
    // The reference stays valid after the return because the list is static.
    return rows;
}

// The fields of a body as the core's command reader sees them.
std::string read_back(const std::string& body)
{
    // Parses the one element that starts at position 0, the command itself. A body with anything
    // in front of its opening tag would not fit this call.
    xml_tag command(str_of(body), 0);
    // Only the content goes to the field reader, so the command's own name is not among the
    // fields; the body comparison has to catch a wrong one.
    bus_fields fields(command.content());
    std::string out;
    // Keeps order and repeats, so ConnectCalls gives "CallID=12|CallID=17" and not one field. The
    // separator is put only before a later field, and a command without fields, such as Reset,
    // gives an empty text.
    for (const auto& item : fields.items())
        out += (out.empty() ? "" : "|") + text_of(item.first) + "=" + text_of(item.second);
    return out;
}

// Adds nothing to its base; TEST_F needs a class of this name to run these tests as a group of
// their own on the common fixture.
class command_golden : public calls_test {};

// Checks each row in two ways, because a builder and the reader could agree on a body that differs
// from the expected bytes, and the right bytes are of no use if the reader takes them apart
// differently. The python3 run then judges the whole queued texts, not only the bodies.
TEST_F(command_golden, bodies_are_byte_exact_and_read_back_field_for_field)
{
    // Collects the complete texts as queued, since the parser run after the loop needs what
    // body_of() removes.
    std::vector<std::string> texts;
    for (const golden& g : table()) {
        // Undoes what an earlier row changed, such as the limits set by no_duration_limit(), so
        // that rows can be moved or added without affecting each other.
        default_settings();
        g.send();
        // Taken in every round: the check for exactly one text works from the second row on only
        // because taking empties the queue.
        std::vector<std::string> queued = take_queued();
        // Ends the test at once instead of going on, because the next lines read queued[0], which
        // an empty list does not have. It also catches a builder that queues a second command.
        ASSERT_EQ(queued.size(), 1u) << g.label;
        texts.push_back(queued[0]);
        // Cuts the command out of the full text; the expected bodies hold nothing of what
        // surrounds it.
        std::string body = body_of(queued[0]);
        // One side is a std::string, so this compares characters and not pointers. A failure here
        // or in the next check does not stop the loop, and one run reports all rows that differ.
        EXPECT_EQ(body, g.body) << g.label;
        // Proves that escaping is undone exactly once: the AOC row must come back as <aoc>1</aoc>,
        // neither still escaped nor split into a field of its own.
        EXPECT_EQ(read_back(body), g.fields) << g.label;
    }
    // python3's own parser: every queued text is one well-formed document.
    std::string path = dir + "/texts.txt";
    {
        // Opened in binary mode so that CR LF reaches the file unchanged, as the script splits on
        // just these two bytes. The enclosing block matters too: its end closes and flushes the
        // file before python3 opens it.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& t : texts)
            out << t;    // each ends in CR LF
    }
    // The script stands in single quotes for the shell and therefore uses only double quotes
    // itself. Each text ends in CR LF, so splitting leaves an empty last piece, which [:-1] drops:
    // two texts give three pieces, and two are parsed. The parser handles namespaces, so a text
    // also fails if it does not declare the sns prefix. Each failure is printed with its text, and
    // the last line gives the count.
    std::string command = "python3 -c 'import sys, xml.dom.minidom\n"
                          "bad = 0\n"
                          "for line in open(sys.argv[1], \"rb\").read().split(b\"\\r\\n\")[:-1]:\n"
                          "    try: xml.dom.minidom.parseString(line)\n"
                          "    except Exception as e: bad += 1; print(e, line)\n"
                          "print(\"bad\", bad)' " + path;
    // Only the standard output comes through this pipe. A missing python3 does not make popen
    // fail, since the shell still starts; it shows in the exit status and the output below.
    FILE* p = popen(command.c_str(), "r");
    // Stops here on failure, since reading from a null stream is not allowed.
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    // Reads to the end before closing, so that the script can finish its output. A line longer
    // than the buffer arrives in pieces of up to 4095 characters, which the appending joins again.
    while (fgets(buf, sizeof buf, p))
        output += buf;
    // Waits for the script and takes its exit status. The script catches parse errors itself and
    // still ends with 0, so this finds only a run that broke down; malformed texts are found by
    // the next check.
    EXPECT_EQ(pclose(p), 0) << output;
    // Compares the whole output, so an error line printed before the count fails the test as well,
    // and the message shows the text at fault.
    EXPECT_EQ(output, "bad 0\n");
    // An empty file would print "bad 0" too, so the number of texts is tied to the number of rows.
    EXPECT_EQ(texts.size(), table().size());
}

// Gives each password a value starting with "pw-", so that one search finds any of them in the
// log. An absence proves little by itself, so the test also checks that the commands were really
// queued and that the log was being written.
TEST_F(command_golden, no_password_reaches_the_log)
{
    // Switches on categories 0 to 14 before the first builder runs; a line held back by its
    // category would otherwise go unnoticed.
    for (int category = 0; category < 15; category++)
        set_log_category(category, true);
    sns_start_dialog("c", "sip:a@b", "f", "t", "", "", "", false, "", "", "", "", "", false, "u", "pw-start", "", false,
                     "", false, false);
    sns_set_dialog_credentials("c", "u", "pw-credentials");
    // Must be sent as found: the "not found" form consists of CallID and Found only, and the
    // password would not be in the command at all. The register policy below is sent as found for
    // the same reason.
    sns_set_dialog_policy(true, false, "c", "false", "r", "u", "pw-policy", "");
    sns_set_register_policy(true, "c", "false", "r", "u", "pw-register", "");
    sns_set_password("c", "pw-set");
    sns_send_password("1", "u", "pw-send");
    // Only the name and the password are filled in; the remaining fields keep their initial
    // values, as the test looks at nothing else of this command.
    trunk_setup_fields trunk;
    trunk.name = "1";
    trunk.password = "pw-trunk";
    sns_setup_trunk(trunk);
    // One for each builder called above. A call added to this test must raise the number, and its
    // password needs the same "pw-" start to be covered by the search.
    EXPECT_EQ(take_queued().size(), 7u);
    // A line of known text, written after the builders, to show that the log still takes lines at
    // this point.
    log_message(0, 0, "end of the builders' lines", str::null);
    EXPECT_GE(count_lines_containing("end of the builders' lines"), 1) << "the log is on";
    // Searches for the values and not for the word Password, so a line may name the field as long
    // as it does not show what is in it.
    EXPECT_EQ(count_lines_containing("pw-"), 0);
}

}  // namespace command_golden_test
