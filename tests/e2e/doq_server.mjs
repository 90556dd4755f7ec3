// A DNS-over-QUIC server for the tests: every A question gets one fixed address, others an empty answer.
// A mode spoils the frame of each reply, or closes the connection after it. Prints "listening" once it is
// ready, and "connection" for each new one.
//
//   node doq_server.mjs HOST PORT CERT KEY ADDRESS [short]
import { createHmac, randomBytes, timingSafeEqual } from "node:crypto";
import { readFileSync } from "node:fs";
import { QUICServer, events } from "@matrixai/quic";

const [host, port, cert, key, address, mode] = process.argv.slice(2);
const secret = randomBytes(32);
const sign = async (k, data) => {
  const mac = createHmac("sha256", Buffer.from(k)).update(Buffer.from(data)).digest();
  return mac.buffer.slice(mac.byteOffset, mac.byteOffset + mac.length);
};
const verify = async (k, data, signature) => timingSafeEqual(Buffer.from(await sign(k, data)), Buffer.from(signature));

function answer(query) {
  // The question ends after its name, type and class.
  let end = 12;
  while (query[end] !== 0) end += query[end] + 1;
  end += 5;
  const type = query.readUInt16BE(end - 4);
  const header = Buffer.from(query.subarray(0, 12));
  header.writeUInt16BE(0x8180, 2);
  header.writeUInt16BE(type === 1 ? 1 : 0, 6);
  header.writeUInt16BE(0, 8);
  header.writeUInt16BE(0, 10);
  const parts = [header, query.subarray(12, end)];
  if (type === 1) {
    const record = Buffer.from([0xc0, 0x0c, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4]);
    parts.push(record, Buffer.from(address.split(".").map(Number)));
  }
  return Buffer.concat(parts);
}

// Each takes the reply's frame and gives what is sent.
const MODES = {
  whole: (frame) => frame,
  short: (frame) => frame.subarray(0, frame.length - 3),
  zero: () => Buffer.from([0, 0]),
  huge: (frame) => Buffer.concat([Buffer.from([0x23, 0x28]), frame.subarray(2)]),
  one: (frame) => frame.subarray(0, 1),
  close: (frame) => frame,
};
const spoil = MODES[mode ?? "whole"];

async function serve(connection, stream) {
  const chunks = [];
  for await (const chunk of stream.readable) chunks.push(Buffer.from(chunk));
  const framed = Buffer.concat(chunks);
  const reply = answer(framed.subarray(2, 2 + framed.readUInt16BE(0)));
  const length = Buffer.alloc(2);
  length.writeUInt16BE(reply.length);
  const writer = stream.writable.getWriter();
  await writer.write(spoil(Buffer.concat([length, reply])));
  await writer.close();
  // Late enough for the reply to arrive whole.
  if (mode === "close") setTimeout(() => connection.stop({ isApp: true }).catch(() => {}), 200);
}

const server = new QUICServer({
  crypto: { key: secret.buffer, ops: { sign, verify } },
  config: {
    key: readFileSync(key, "utf8"),
    cert: readFileSync(cert, "utf8"),
    verifyPeer: false,
    applicationProtos: ["doq"],
  },
});
server.addEventListener(events.EventQUICServerConnection.name, (event) => {
  const connection = event.detail;
  console.log("connection");
  connection.addEventListener(events.EventQUICConnectionStream.name, (streamEvent) => {
    serve(connection, streamEvent.detail).catch((error) => console.error("stream failed:", error.message));
  });
  connection.addEventListener(events.EventQUICConnectionError.name, () => {});
});
await server.start({ host, port: Number(port) });
console.log("listening");
