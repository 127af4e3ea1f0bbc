#!/usr/bin/perl
# A phone that watches an account, played with Net::SIP's messages over a
# plain UDP socket: SUBSCRIBE (answering a Digest challenge), then every
# NOTIFY is answered 200 and written to the output folder as notify-<n>.txt
# (its headers Content-Type, Event, Subscription-State, a blank line, the
# body). The final answer to the SUBSCRIBE goes to answer.txt with its
# Require header. Stops after the given number of NOTIFYs or seconds.
# With a refresh file, the subscription is refreshed once after the first
# NOTIFY (the To tag of the answer, the next CSeq) with the file's text as
# an "application/x-as-feature-event+xml" body. Each file is written under a
# temporary name and renamed, so a reader never sees half of it.
#
# sip_watcher.pl local_port server_port user password target event
#                user_agent supported notifies seconds folder [refresh_file]
use strict;
use warnings;
use IO::Socket::INET;
use Net::SIP::Request;
use Net::SIP::Response;
use Net::SIP::Packet;
use FindBin;
use lib "$FindBin::Bin/../../common/perl";
use sip_datagrams;

my ($local_port, $server_port, $user, $password, $target, $event, $agent, $supported, $wanted, $seconds,
    $folder, $refresh_file) = @ARGV;
die "usage\n" unless defined $folder;

my $socket = IO::Socket::INET->new(Proto => 'udp', LocalAddr => '127.0.0.1', LocalPort => $local_port,
                                   PeerAddr => '127.0.0.1', PeerPort => $server_port) or die "socket: $!\n";
my $tag = sprintf('w%08x', int(rand(2**32)));
my $call_id = sprintf('watch-%08x@127.0.0.1', int(rand(2**32)));
my $cseq = 1;

my $to_tag = '';

sub subscribe_request {
    my ($body) = @_;
    $body //= '';
    my %header = (
        via => sprintf('SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%08x;rport', $local_port, int(rand(2**32))),
        from => "<sip:$user\@localhost>;tag=$tag",
        to => "<sip:$target\@localhost>" . ($to_tag ne '' ? ";tag=$to_tag" : ''),
        'call-id' => $call_id,
        cseq => "$cseq SUBSCRIBE",
        contact => "<sip:$user\@127.0.0.1:$local_port>",
        'max-forwards' => 70,
        event => $event,
        expires => 300,
        'user-agent' => $agent,
    );
    $header{supported} = $supported if $supported ne '';
    $header{'content-type'} = 'application/x-as-feature-event+xml' if $body ne '';
    return Net::SIP::Request->new('SUBSCRIBE', "sip:$target\@localhost", \%header, $body);
}

sub write_file {
    my ($name, $text) = @_;
    open(my $out, '>', "$folder/$name.tmp") or die "$name: $!\n";
    binmode $out;
    print $out $text;
    close $out;
    rename("$folder/$name.tmp", "$folder/$name") or die "$name: $!\n";
}

my $request = subscribe_request();
$socket->send($request->as_string);
my $deadline = time() + $seconds;
my $notifies = 0;
my $answered = 0;
my %seen;
while (time() < $deadline && $notifies < $wanted) {
    my $packet = next_packet($socket) or next;
    if ($packet->is_response) {
        next if $packet->cseq !~ /SUBSCRIBE/ || $packet->code < 200;
        if (($packet->code == 401 || $packet->code == 407) && $cseq == 1) {
            $cseq++;
            my $next = subscribe_request();
            $next->authorize($packet, [$user, $password]);
            $socket->send($next->as_string);
            next;
        }
        ($to_tag) = ($packet->get_header('to') =~ /;\s*tag=([^;\s]+)/i) if $to_tag eq '';
        $to_tag //= '';
        next if $answered;
        my $require = join(',', $packet->get_header('require'));
        write_file('answer.txt', $packet->code . "\nRequire: $require\n");
        $answered = 1;
        next;
    }
    next unless $packet->method eq 'NOTIFY';
    $socket->send($packet->create_response(200, 'OK')->as_string);
    # A resend of a NOTIFY already answered (the 200 came late on a loaded
    # host) is answered again but is not a new one.
    my $transaction = ($packet->get_header('call-id') // '') . ' ' . $packet->cseq;
    next if $seen{$transaction}++;
    $notifies++;
    my $text = 'Content-Type: ' . ($packet->get_header('content-type') // '') . "\n"
        . 'Event: ' . ($packet->get_header('event') // '') . "\n"
        . 'Subscription-State: ' . ($packet->get_header('subscription-state') // '') . "\n\n"
        . ($packet->as_parts)[3];
    write_file("notify-$notifies.txt", $text);
    if ($notifies == 1 && defined $refresh_file && $refresh_file ne '') {
        open(my $in, '<', $refresh_file) or die "$refresh_file: $!\n";
        binmode $in;
        my $body = do { local $/; <$in> };
        close $in;
        $cseq++;
        $socket->send(subscribe_request($body)->as_string);
    }
}
exit($answered ? 0 : 1);
